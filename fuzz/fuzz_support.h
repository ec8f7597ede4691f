#pragma once
// What the targets share: the trap on a broken promise, and the fuzzer's
// bytes taken a piece at a time to choose what a target builds.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fuzzing {

// Traps, naming the promise's place, when it is broken.
inline void check(bool promise, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!promise) {
        std::fprintf(stderr, "broken promise at %s:%d\n", file, line);
        __builtin_trap();
    }
}

// The input read from the front; past its end every read gives zeros and
// empty texts, so that any input builds something.
class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t left() const { return size_ - std::min(at_, size_); }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A number below `bound` (which must be above 0).
    unsigned below(unsigned bound) { return byte() % bound; }
    bool flag() { return byte() & 1; }
    uint32_t word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | byte();
        return w;
    }
    uint64_t wide() { return (uint64_t(word()) << 32) | word(); }
    // The next `n` bytes (fewer at the end).
    QByteArray take(size_t n)
    {
        n = std::min(n, left());
        const QByteArray out(reinterpret_cast<const char *>(data_ + at_), qsizetype(n));
        at_ += n;
        return out;
    }
    // Bytes led by their length, at most `most`.
    QByteArray piece(unsigned most = 255) { return take(std::min<unsigned>(byte(), most)); }
    QString text(unsigned most = 255) { return QString::fromUtf8(piece(most)); }
    // Everything not read yet.
    QByteArray rest() { return take(left()); }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace fuzzing
