// The password of the birthday database on its way to the file: a value of its own, so that it
// is never taken for a text to show or to write down, and its letters are overwritten when the
// value goes.
#pragma once

#include <string>

namespace tessaly::store {

class DatabaseKey {
public:
    DatabaseKey() = default;
    // Empty: a database without password.
    explicit DatabaseKey(std::string text) : text_(std::move(text)) {}
    DatabaseKey(const DatabaseKey& other) : text_(other.text_) {}
    DatabaseKey(DatabaseKey&& other) noexcept : text_(other.text_) { other.Wipe(); }
    DatabaseKey& operator=(const DatabaseKey& other);
    DatabaseKey& operator=(DatabaseKey&& other) noexcept;
    ~DatabaseKey() { Wipe(); }

    bool Empty() const { return text_.empty(); }
    // The letters themselves, for the engine that opens the file and for the settings that keep
    // them; named so that every use stands out.
    const std::string& Reveal() const { return text_; }

    friend bool operator==(const DatabaseKey&, const DatabaseKey&) = default;

private:
    void Wipe() noexcept;

    std::string text_;
};

} // namespace tessaly::store
