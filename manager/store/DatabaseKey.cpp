#include "DatabaseKey.h"

namespace tessaly::store {

DatabaseKey& DatabaseKey::operator=(const DatabaseKey& other) {
    if (this != &other) {
        Wipe();
        text_ = other.text_;
    }
    return *this;
}

DatabaseKey& DatabaseKey::operator=(DatabaseKey&& other) noexcept {
    if (this != &other) {
        Wipe();
        text_ = other.text_;
        other.Wipe();
    }
    return *this;
}

// Every byte the string holds, its unused room included, is overwritten through a volatile
// pointer, so that the compiler does not drop the stores to memory about to be freed.
void DatabaseKey::Wipe() noexcept {
    text_.resize(text_.capacity());
    volatile char* letters = text_.data();
    for (std::size_t i = 0; i < text_.size(); ++i)
        letters[i] = '\0';
    text_.clear();
}

} // namespace tessaly::store
