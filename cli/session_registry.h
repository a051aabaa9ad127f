// Settings for a command: values are read from the real settings, changes stay in memory and end
// with the command, unless writes are switched through to the real settings.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/Registry.h"
#include "platform/SecretStore.h"

class SessionRegistry : public tessaly::platform::Registry {
public:
    explicit SessionRegistry(std::unique_ptr<tessaly::platform::Registry> real);
    // On: every later change goes to the real settings.
    void WriteThrough(bool on) { through_ = on; }

    tessaly::platform::RegStatus KeyExists(tessaly::platform::RootKey root,
                                           const std::string& key) override;
    tessaly::platform::RegStatus CreateKey(tessaly::platform::RootKey root,
                                           const std::string& key) override;
    tessaly::platform::RegResult<std::string> ReadString(tessaly::platform::RootKey root,
                                                         const std::string& key,
                                                         const std::string& name) override;
    tessaly::platform::RegResult<std::uint32_t> ReadDword(tessaly::platform::RootKey root,
                                                          const std::string& key,
                                                          const std::string& name) override;
    tessaly::platform::RegStatus WriteString(tessaly::platform::RootKey root,
                                             const std::string& key, const std::string& name,
                                             const std::string& value) override;
    tessaly::platform::RegStatus WriteDword(tessaly::platform::RootKey root, const std::string& key,
                                            const std::string& name, std::uint32_t value) override;
    tessaly::platform::RegStatus DeleteValue(tessaly::platform::RootKey root,
                                             const std::string& key,
                                             const std::string& name) override;
    tessaly::platform::RegStatus
    WriteValues(tessaly::platform::RootKey root, const std::string& key,
                const std::vector<tessaly::platform::RegValue>& values) override;
    std::optional<tessaly::platform::HiveDamage> TakeHiveDamage() override;
    bool HasValues(tessaly::platform::RootKey root) override;
    // Kept only while writes go through; a damaged file is put right at once, like the manager
    // does, keeping the damaged one beside it.
    tessaly::platform::RegStatus KeepUserHiveCopy() override;
    std::unique_ptr<tessaly::platform::Registry> OpenUserHiveCopy() override;
    tessaly::platform::RegStatus RestoreUserHiveCopy() override;

private:
    // A value written (text or number) or deleted (nothing) during the session.
    using Written = std::optional<std::variant<std::string, std::uint32_t>>;
    static std::string Slot(tessaly::platform::RootKey root, const std::string& key,
                            const std::string& name);

    std::unique_ptr<tessaly::platform::Registry> real_;
    std::map<std::string, Written> written_;
    bool through_ = false;
};
