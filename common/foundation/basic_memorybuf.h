// A byte stream buffer over one growable block of memory, readable and writable as the standard streams.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

// The content is the bytes from the start of the block to the high-water position: the farthest
// position ever written (or the end of the bytes the buffer was made from). The block grows by
// 65536 bytes at a time (linear growth: 65536, 131072, 196608, ...) when a write finds the put area
// full. No terminating NUL is kept.
//
// One thread at a time. Allocation failure throws std::bad_alloc (a stream turns it into its bad
// bit). Writing into a buffer that may not be written fails like any stream write.
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_memorybuf : public std::basic_streambuf<CharT, Traits> {
public:
    using char_type = CharT;
    using traits_type = Traits;
    using int_type = typename Traits::int_type;
    using pos_type = typename Traits::pos_type;
    using off_type = typename Traits::off_type;
    using allocator_type = Alloc;

    // State bits.
    static constexpr int kOwned = 1;   // the buffer owns its block and frees it
    static constexpr int kNoWrite = 2; // writing is not allowed
    static constexpr int kNoRead = 4;  // reading is not allowed

    // An empty buffer; `mode` without in forbids reading, without out forbids writing. Nothing is
    // allocated until the first write.
    explicit basic_memorybuf(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out,
                             const Alloc& alloc = Alloc())
        : state_(((mode & std::ios_base::in) ? 0 : kNoRead) | ((mode & std::ios_base::out) ? 0 : kNoWrite)),
          alloc_(alloc) {}

    // A buffer owning a copy of `count` elements at `bytes`. `state` holds kNoWrite and/or kNoRead
    // (kOwned is ignored). Reading starts at the first byte; writing overwrites from the first byte.
    // A count of 0, or a state forbidding both, leaves the buffer empty.
    basic_memorybuf(const CharT* bytes, std::size_t count, int state, const Alloc& alloc = Alloc())
        : state_(state & (kNoWrite | kNoRead)), alloc_(alloc) {
        Fill(bytes, count);
    }

    ~basic_memorybuf() override { Release(); }

    basic_memorybuf(const basic_memorybuf&) = delete;
    basic_memorybuf& operator=(const basic_memorybuf&) = delete;

    // Replaces the content by a copy of `count` elements at `bytes`, keeping the read and write
    // permissions; positions return to the start. Earlier getbuf pointers die.
    void assign(const CharT* bytes, std::size_t count) {
        Release();
        this->setg(nullptr, nullptr, nullptr);
        this->setp(nullptr, nullptr);
        Fill(bytes, count);
    }

    // The content without a copy: with writing allowed and a block present, its start and the
    // length up to the later of the put position and the high-water position; otherwise, with
    // reading allowed, the get area; otherwise null and 0. The pointer dies with the next growth,
    // assign or the buffer's destruction.
    void getbuf(const CharT*& data, std::size_t& length) const {
        if ((state_ & kNoWrite) == 0 && this->pbase() != nullptr) {
            data = this->pbase();
            length = static_cast<std::size_t>(std::max(this->pptr(), high_) - this->pbase());
        } else if ((state_ & kNoRead) == 0 && this->eback() != nullptr) {
            data = this->eback();
            length = static_cast<std::size_t>(this->egptr() - this->eback());
        } else {
            data = nullptr;
            length = 0;
        }
    }

protected:
    int_type overflow(int_type c) override {
        if (Traits::eq_int_type(c, Traits::eof())) {
            return Traits::not_eof(c);
        }
        if (this->pptr() != nullptr && this->pptr() < this->epptr()) {
            return Store(c);
        }
        if ((state_ & kNoWrite) != 0) {
            return Traits::eof();
        }
        const bool first = this->gptr() == nullptr;
        const std::size_t oldSize = first ? 0 : size_;
        const std::size_t newSize = oldSize + static_cast<std::size_t>(increment_);
        CharT* block = std::allocator_traits<Alloc>::allocate(alloc_, newSize);
        if (oldSize != 0) {
            Traits::copy(block, block_, oldSize);
        }
        if (first) {
            Release();
            block_ = block;
            size_ = newSize;
            state_ |= kOwned;
            this->setp(block, block + newSize);
            high_ = block;
            this->setg(block, block, block);
        } else {
            const std::size_t get = static_cast<std::size_t>(this->gptr() - block_);
            const std::size_t put = static_cast<std::size_t>(this->pptr() - block_);
            const std::size_t high = static_cast<std::size_t>(high_ - block_);
            Release();
            block_ = block;
            size_ = newSize;
            state_ |= kOwned;
            this->setp(block, block + newSize);
            AdvancePut(put);
            high_ = block + high;
            if ((state_ & kNoRead) == 0) {
                this->setg(block, block + get, block + put + 1);
            } else {
                this->setg(block, block, block);
            }
        }
        return Store(c);
    }

    int_type underflow() override {
        if (this->gptr() == nullptr) {
            return Traits::eof();
        }
        if (this->gptr() < this->egptr()) {
            return Traits::to_int_type(*this->gptr());
        }
        if ((state_ & kNoRead) != 0) {
            return Traits::eof();
        }
        if (!(this->pptr() > this->gptr()) && !(high_ > this->gptr())) {
            return Traits::eof();
        }
        RaiseHigh();
        this->setg(this->eback(), this->gptr(), high_);
        return Traits::to_int_type(*this->gptr());
    }

    int_type pbackfail(int_type c) override {
        if (this->gptr() == nullptr || this->gptr() == this->eback()) {
            return Traits::eof();
        }
        const bool isEof = Traits::eq_int_type(c, Traits::eof());
        if ((state_ & kNoWrite) != 0 && !isEof && !Traits::eq(Traits::to_char_type(c), this->gptr()[-1])) {
            return Traits::eof();
        }
        this->gbump(-1);
        if (!isEof) {
            *this->gptr() = Traits::to_char_type(c);
        }
        return Traits::not_eof(c);
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override {
        const pos_type fail = pos_type(off_type(-1));
        RaiseHigh();
        const bool in = (which & std::ios_base::in) != 0;
        const bool out = (which & std::ios_base::out) != 0;
        if ((!in && !out) || (in && out && dir == std::ios_base::cur)) {
            return fail;
        }
        if ((in && (state_ & kNoRead) != 0) || (out && (state_ & kNoWrite) != 0)) {
            return fail;
        }
        const off_type high = block_ == nullptr ? 0 : static_cast<off_type>(high_ - block_);
        off_type base = 0;
        if (dir == std::ios_base::cur) {
            if (block_ != nullptr) {
                base = in ? static_cast<off_type>(this->gptr() - block_)
                          : static_cast<off_type>(this->pptr() - block_);
            }
        } else if (dir == std::ios_base::end) {
            base = high;
        }
        if ((off < 0 && base + off < 0) || (off > 0 && off > high - base)) {
            return fail;
        }
        const off_type target = base + off;
        if (block_ == nullptr) {
            return pos_type(target);
        }
        if (in) {
            this->setg(block_, block_ + target, high_);
        }
        if (out) {
            this->setp(block_, block_ + size_);
            AdvancePut(static_cast<std::size_t>(target));
        }
        return pos_type(target);
    }

    pos_type seekpos(pos_type pos,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    void Fill(const CharT* bytes, std::size_t count) {
        high_ = nullptr;
        if (count == 0 || (state_ & (kNoWrite | kNoRead)) == (kNoWrite | kNoRead)) {
            return;
        }
        block_ = std::allocator_traits<Alloc>::allocate(alloc_, count);
        size_ = count;
        Traits::copy(block_, bytes, count);
        high_ = block_ + count;
        state_ |= kOwned;
        if ((state_ & kNoRead) == 0) {
            this->setg(block_, block_, block_ + count);
        }
        if ((state_ & kNoWrite) == 0) {
            this->setp(block_, block_ + count);
            if ((state_ & kNoRead) != 0) {
                this->setg(block_, block_, block_);
            }
        }
    }

    // Frees an owned block and forgets it.
    void Release() {
        if (block_ != nullptr && (state_ & kOwned) != 0) {
            std::allocator_traits<Alloc>::deallocate(alloc_, block_, size_);
        }
        block_ = nullptr;
        size_ = 0;
        high_ = nullptr;
        state_ &= ~kOwned;
    }

    void RaiseHigh() {
        if (this->pptr() != nullptr && this->pptr() > high_) {
            high_ = this->pptr();
        }
    }

    // pbump takes an int; moves the put position by any count.
    void AdvancePut(std::size_t count) {
        while (count > 0) {
            const int step = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
            this->pbump(step);
            count -= static_cast<std::size_t>(step);
        }
    }

    int_type Store(int_type c) {
        *this->pptr() = Traits::to_char_type(c);
        this->pbump(1);
        return c;
    }

    CharT* high_ = nullptr; // high-water position
    int increment_ = 65536; // growth step in elements
    int state_;             // kOwned | kNoWrite | kNoRead
    Alloc alloc_;
    CharT* block_ = nullptr; // the block, or null before the first write
    std::size_t size_ = 0;   // elements in the block
};

using memorybuf = basic_memorybuf<char>;
