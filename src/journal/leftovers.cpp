/*
 * Decides from the folder's present state, together with run marks and recorded names, what a
 * stopped run left behind and what may be moved back. Only DropReorderLeftovers deletes; the other
 * functions answer yes or no and leave the act to their caller. Nothing is remembered between
 * calls, so an answer holds only for the moment it was asked.
 */
#include "journal/leftovers.h"

namespace {

// An empty file does not count as whole, since a reservation is empty too: two empty files prove
// no unfinished rename.
bool IsWholeFile(const Char* name) {
    return platform::MemberKind(name) == platform::Member::File && !platform::IsEmptyFile(name);
}

}  // namespace

bool IsLeftReservation(const Char* reserved, const Char* whole, const std::vector<std::string>& marks) {
    if (!IsWholeFile(whole)) return false;
    for (const std::string& mark : marks)
        if (platform::IsReservation(reserved, mark.c_str())) return true;
    return false;
}

bool IsUnprovenReservation(const Char* reserved, const Char* whole, const std::vector<std::string>& marks) {
    // Only where renames reserve names at all (not on Windows, which has no reservation time).
    return platform::ReservationTime("").seconds != 0 && IsWholeFile(whole) &&
           platform::MemberKind(reserved) == platform::Member::File && platform::IsEmptyFile(reserved) &&
           !IsLeftReservation(reserved, whole, marks);
}

void DropReorderLeftovers(NamePlaces& places, const std::string& mark, const ReorderRecords& records,
                          bool reservesNames) {
    for (auto& entry : places) {
        std::vector<std::u16string>& paths = entry.second;
        // A reservation that could not be removed stays in the list and still counts as a place
        // below.
        for (auto path = paths.begin(); path != paths.end();) {
            if (platform::IsReservation(path->c_str(), mark.c_str()) && platform::RemoveFile(path->c_str()))
                path = paths.erase(path);
            else
                ++path;
        }
        if (paths.size() < 2 || (records.recorded && !records.files.count(entry.first))) continue;
        // With a name full in the folder and empty in the subfolder, full is 1 and the empty one
        // is the twin; with content in both, full is 2 and this pass touches neither.
        size_t full = 0;
        for (const std::u16string& path : paths) full += platform::IsEmptyFile(path.c_str()) ? 0 : 1;
        if (full > 1) continue;  // no twin of the program's: left as it is
        // The one with content stays (where all are empty, the first); the empty twins go, one
        // in the folder itself only where the reorder's moves reserve names.
        bool kept = false;
        for (const std::u16string& path : paths) {
            if (!platform::IsEmptyFile(path.c_str()) || (full == 0 && !kept)) {
                kept = true;
                continue;
            }
            const bool inFolder = path.find(platform::kPathSeparator) == std::u16string::npos;
            if (!inFolder || reservesNames) platform::RemoveFile(path.c_str());
        }
    }
}

bool IsLeftProbe(const Char* name) {
    return platform::MemberKind(name) == platform::Member::File && platform::IsEmptyFile(name);
}

bool MayComeBack(const ReorderRecords& records, const std::u16string& path, const std::u16string& name, bool music) {
    switch (platform::MemberKind(path.c_str())) {
        case platform::Member::File: return music && (!records.recorded || records.files.count(name) != 0);
        case platform::Member::Folder: return records.recorded && records.folders.count(name) != 0;
        default: return false;
    }
}

// Whether the name it had is free is not looked at here; that remains for the caller.
bool MayComeBackAside(const std::u16string& temp, bool numbered) {
    return numbered && platform::MemberKind(temp.c_str()) == platform::Member::Folder;
}
