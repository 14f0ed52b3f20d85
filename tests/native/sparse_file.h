// A crafted file written to disk with its zeros left as holes, so that a file of 2 GB takes the
// disk space of its pieces alone.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "crafted_file.h"

inline bool WriteSparseFile(const std::string& path, const CraftedFile& file) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::vector<uint8_t> buffer(1 << 20);
    bool written = true;
    for (const CraftedPiece& piece : file.pieces) {
        const uint64_t end = piece.at + piece.bytes.size() * piece.times;
        for (uint64_t at = piece.at; written && at < end;) {
            uint32_t n = end - at < buffer.size() ? uint32_t(end - at) : uint32_t(buffer.size());
            FillCrafted(file, at, buffer.data(), n);
            written = pwrite(fd, buffer.data(), n, off_t(at)) == ssize_t(n);
            at += n;
        }
    }
    written = written && ftruncate(fd, off_t(file.size)) == 0;
    return close(fd) == 0 && written;
}
