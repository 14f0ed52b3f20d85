/*
 * Names are packed as bytes by Append and unpacked in the same order by Next, with BytesOf giving
 * the size that both the caller's Reserve and Append's own check rely on. Reserve comes first and
 * drops what the list held.
 */
#include "engine/file_list.h"

#include <new>

uint64_t FileList::BytesOf(const Char* name) {
    uint64_t bytes = 1;
    // "é.mp3" takes 2 + 4 + 1 = 7 bytes; a surrogate pair takes 6, three for each half.
    for (; *name; ++name) bytes += *name < 0x80 ? 1 : *name < 0x800 ? 2 : 3;
    return bytes;
}

bool FileList::Reserve(uint64_t bytes) {
    bytes_.reset(new (std::nothrow) unsigned char[size_t(bytes)]);
    capacity_ = bytes_ ? bytes : 0;
    used_ = 0;
    return bytes_ != nullptr;
}

bool FileList::Append(const Char* name) {
    const uint64_t bytes = BytesOf(name);
    // used_ never passes capacity_, so the subtraction cannot wrap. Without room reserved, even an
    // empty name's one byte is refused.
    if (bytes > capacity_ - used_) return false;
    unsigned char* out = bytes_.get() + used_;
    for (; *name; ++name) {
        const uint32_t unit = *name;
        if (unit < 0x80) {
            *out++ = uint8_t(unit);
        } else if (unit < 0x800) {
            *out++ = uint8_t(0xC0 | unit >> 6);
            *out++ = uint8_t(0x80 | (unit & 0x3F));
        } else {
            *out++ = uint8_t(0xE0 | unit >> 12);
            *out++ = uint8_t(0x80 | (unit >> 6 & 0x3F));
            *out++ = uint8_t(0x80 | (unit & 0x3F));
        }
    }
    *out = 0;
    used_ += bytes;
    return true;
}

void FileList::Release() {
    bytes_.reset();
    capacity_ = used_ = 0;
}

bool FileList::Next(Cursor& cursor, Char* name, uint32_t capacity) const {
    if (cursor.at >= used_ || capacity == 0) return false;
    const unsigned char* in = bytes_.get() + cursor.at;
    uint32_t length = 0;
    while (*in) {
        uint32_t unit = *in++;
        if (unit >= 0xE0) {
            unit = (unit & 0x0F) << 12 | (in[0] & 0x3F) << 6 | (in[1] & 0x3F);
            in += 2;
        } else if (unit >= 0xC0) {
            unit = (unit & 0x1F) << 6 | (in[0] & 0x3F);
            in += 1;
        }
        // Units beyond the buffer are dropped but their bytes still read, so the cursor lands on
        // the next name.
        if (length + 1 < capacity) name[length++] = Char(unit);
    }
    name[length] = 0;
    cursor.at = uint64_t(in + 1 - bytes_.get());
    return true;
}
