#include "engine/apple_double.h"

#include <cstring>

#include "platform/platform.h"

namespace {
const uint8_t kAppleDoubleMagic[4] = {0x00, 0x05, 0x16, 0x07};
}  // namespace

bool IsAppleDoubleCompanion(const Char* name) {
    if (name[0] != u'.' || name[1] != u'_') return false;
    platform::OwnedFile file(platform::OpenForReading(name));
    if (!file.IsOpen()) return false;
    uint8_t head[sizeof kAppleDoubleMagic];
    return platform::Read(file.get(), head, sizeof head) == int32_t(sizeof head) &&
           std::memcmp(head, kAppleDoubleMagic, sizeof head) == 0;
}
