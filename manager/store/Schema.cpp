#include "Schema.h"

namespace tessaly::store {

std::string InsertVersionStatement(int version) {
    return "INSERT INTO versiontb(vervalue) values(" + std::to_string(version) + ")";
}

std::string UpdateVersionStatement(int version) {
    return "update versiontb set vervalue=" + std::to_string(version);
}

} // namespace tessaly::store
