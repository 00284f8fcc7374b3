#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A secret text held in one buffer of our own. It is never shared and never
// copied (move-only), and its characters are zeroed before the buffer is
// released, so the program decides how long the secret stays in memory.
class SecretText {
public:
    SecretText() = default;
    // Takes UTF-8 bytes and zeroes them in place; the caller's array must
    // be their only owner, or a detached copy would escape the wipe.
    static SecretText takeUtf8(QByteArray& bytes);
    // For texts that are no secret to begin with (the built-in default) or
    // that tests give.
    static SecretText copyOf(const QString& text);

    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText();

    // The text over our own buffer, for handing over by reference: copies
    // nothing, and is valid while this object lives and is not wiped.
    QString view() const;
    bool isEmpty() const { return size_ == 0; }
    qsizetype size() const { return size_; }
    const QChar* data() const { return chars_.get(); }

    // Zeroes the characters; the buffer itself stays until destruction.
    void wipe();

private:
    std::unique_ptr<QChar[]> chars_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};
