/*
 * Moves a secret through memory while zeroing what it leaves behind: the incoming bytes, the
 * decoded string and finally its own buffer. Moves hand the buffer over and leave the source
 * empty, so one object at a time has it to wipe.
 */
#include "keyring/SecretText.h"

#include "keyring/WipeMemory.h"

#include <algorithm>

SecretText SecretText::takeUtf8(QByteArray& bytes)
{
    QString decoded = QString::fromUtf8(bytes);
    wipeMemory(bytes.data(), size_t(bytes.size()));
    SecretText secret = copyOf(decoded);
    // The decoded string is ours alone, so data() does not detach.
    wipeMemory(decoded.data(), size_t(decoded.size()) * sizeof(QChar));
    return secret;
}

SecretText SecretText::copyOf(const QString& text)
{
    SecretText secret;
    secret.capacity_ = text.size();
    secret.size_ = text.size();
    if (secret.capacity_ > 0) {
        secret.chars_ = std::make_unique<QChar[]>(size_t(secret.capacity_));
        std::copy(text.cbegin(), text.cend(), secret.chars_.get());
    }
    return secret;
}

SecretText::SecretText(SecretText&& other) noexcept
    : chars_(std::move(other.chars_)), size_(other.size_), capacity_(other.capacity_)
{
    other.size_ = 0;
    other.capacity_ = 0;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        // The old characters are zeroed first, because the next line releases their buffer.
        wipe();
        chars_ = std::move(other.chars_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

SecretText::~SecretText()
{
    wipe();
}

QString SecretText::view() const
{
    if (size_ == 0)
        return QString();
    // The buffer has no terminating zero, so readers must go by the size.
    return QString::fromRawData(chars_.get(), size_);
}

void SecretText::wipe()
{
    // Goes by capacity_, since size_ is 0 after an earlier wipe.
    if (chars_)
        wipeMemory(chars_.get(), size_t(capacity_) * sizeof(QChar));
    size_ = 0;
}
