/* Asks a mounted file system how it answers the calls a renaming program makes, and prints
 * one "question: answer" line each; an answer is "ok", an errno name, or what was seen.
 *
 *   fat_probe DIR GROUP                  the questions of GROUP, in the folder DIR
 *   fat_probe --after-remount DIR GROUP  what GROUP left there, read again after a new mount
 *   fat_probe --list                     the groups
 *
 * Each group touches only names of its own, so a check of the volume after one group tells
 * what that group's calls did to it.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static void answer(const char* question, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

static void answer(const char* question, const char* format, ...) {
    va_list args;
    printf("%s: ", question);
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
}

/* "ok" for a call that succeeded, else the errno name. */
static const char* outcome(int result) {
    if (result == 0) return "ok";
    const char* name = strerrorname_np(errno);
    return name ? name : "unknown errno";
}

static int write_file(const char* name, const char* content) {
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return -1;
    ssize_t length = (ssize_t)strlen(content);
    int result = write(fd, content, (size_t)length) == length ? 0 : -1;
    int saved = errno;
    close(fd);
    errno = saved;
    return result;
}

/* The file's content (up to 63 bytes), "(missing)" when it cannot be opened. */
static const char* content_of(const char* name) {
    static char content[64];
    int fd = open(name, O_RDONLY);
    if (fd < 0) return "(missing)";
    ssize_t n = read(fd, content, sizeof content - 1);
    close(fd);
    content[n < 0 ? 0 : n] = '\0';
    return content;
}

static int exists(const char* name) {
    struct stat st;
    return lstat(name, &st) == 0;
}

/* The names of a folder as readdir gives them, joined by "|" in readdir order. */
static const char* listing(const char* folder) {
    static char joined[4096];
    joined[0] = '\0';
    DIR* dir = opendir(folder);
    if (!dir) return "(cannot open)";
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
        if (joined[0]) strncat(joined, "|", sizeof joined - strlen(joined) - 1);
        strncat(joined, entry->d_name, sizeof joined - strlen(joined) - 1);
    }
    closedir(dir);
    return joined;
}

/* Whether readdir of the current folder gives NAME. */
static int listed(const char* name) {
    int found = 0;
    DIR* dir = opendir(".");
    if (!dir) return 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) found |= !strcmp(entry->d_name, name);
    closedir(dir);
    return found;
}

static int count_entries(const char* folder) {
    int count = 0;
    DIR* dir = opendir(folder);
    if (!dir) return -1;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL)
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) ++count;
    closedir(dir);
    return count;
}

/* Creates NAME with O_CREAT|O_EXCL and answers QUESTION with the outcome. */
static void answer_create(const char* question, const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    answer(question, "%s", outcome(fd < 0 ? -1 : 0));
    if (fd >= 0) close(fd);
}

/* Renames FROM to TO, by renameat2 with FLAGS or, without flags, by plain rename(), and answers
 * QUESTION with the outcome and the folder's listing; after a plain rename, with what TO holds. */
static void answer_rename(const char* question, const char* from, const char* to, unsigned flags) {
    if (flags) {
        int result = renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        answer(question, "%s, listed as %s", outcome(result), listing("."));
    } else {
        int result = rename(from, to);
        answer(question, "%s, listed as %s, holds \"%s\"", outcome(result), listing("."),
               content_of(to));
    }
}

static void print_time(const char* question, const struct timespec* t) {
    answer(question, "%lld.%09ld", (long long)t->tv_sec, t->tv_nsec);
}

static void noreplace_free(void) {
    write_file("free-src", "free");
    answer("renameat2 NOREPLACE onto a free name", "%s",
           outcome(renameat2(AT_FDCWD, "free-src", AT_FDCWD, "free-dst", RENAME_NOREPLACE)));
}

static void noreplace_taken(void) {
    write_file("taken-src", "source");
    write_file("taken-dst", "target");
    int result = renameat2(AT_FDCWD, "taken-src", AT_FDCWD, "taken-dst", RENAME_NOREPLACE);
    answer("renameat2 NOREPLACE onto a taken name", "%s, target holds \"%s\"", outcome(result),
           content_of("taken-dst"));
}

static void rename_free(void) {
    write_file("plain-free-src", "source");
    int result = rename("plain-free-src", "plain-free-dst");
    answer("rename onto a free name", "%s, holds \"%s\"", outcome(result),
           content_of("plain-free-dst"));
    struct stat before, after;
    write_file("ino-a", "a");
    stat("ino-a", &before);
    rename("ino-a", "ino-b");
    stat("ino-b", &after);
    answer("st_ino after a rename", "%s", before.st_ino == after.st_ino ? "same" : "changed");
    write_file("self", "self");
    answer("rename onto its own name", "%s, holds \"%s\"", outcome(rename("self", "self")),
           content_of("self"));
}

static void rename_taken(void) {
    write_file("plain-src", "source");
    write_file("plain-dst", "target");
    int result = rename("plain-src", "plain-dst");
    answer("rename onto a taken name", "%s, source %s, target holds \"%s\"", outcome(result),
           exists("plain-src") ? "still there" : "gone", content_of("plain-dst"));
}

static void reserve(void) {
    write_file("reserve-src", "source");
    answer_create("reserve: open O_CREAT|O_EXCL of the new name", "reserve-dst");
    int result = rename("reserve-src", "reserve-dst");
    answer("reserve: rename onto the empty reserved file", "%s, source %s, target holds \"%s\"",
           outcome(result), exists("reserve-src") ? "still there" : "gone",
           content_of("reserve-dst"));
}

static void exclusive_create(void) {
    answer_create("open O_CREAT|O_EXCL on a free name", "excl");
    answer_create("open O_CREAT|O_EXCL on a taken name", "excl");
}

static void links(void) {
    write_file("link-src", "link");
    answer("link", "%s", outcome(link("link-src", "link-dst")));
    answer("symlink", "%s", outcome(symlink("link-src", "symlink-dst")));
}

static void removal(void) {
    write_file("doomed", "x");
    answer("unlink", "%s", outcome(unlink("doomed")));
    answer("unlink of a missing name", "%s", outcome(unlink("doomed")));
    answer("mkdir", "%s", outcome(mkdir("folder", 0755)));
    answer("mkdir of a taken name", "%s", outcome(mkdir("folder", 0755)));
    write_file("folder/inside", "x");
    answer("rmdir of a folder with a file", "%s", outcome(rmdir("folder")));
    answer("unlink of a folder", "%s", outcome(unlink("folder")));
    unlink("folder/inside");
    answer("rmdir of the emptied folder", "%s", outcome(rmdir("folder")));
}

static void subfolder(void) {
    mkdir("sub", 0755);
    write_file("mover", "moved");
    int out = rename("mover", "sub/mover");
    answer("rename into a subfolder", "%s, listed there as %s", outcome(out), listing("sub"));
    int back = rename("sub/mover", "mover");
    answer("rename back out of it", "%s, holds \"%s\"", outcome(back), content_of("mover"));
    write_file("sub/blocker", "blocker");
    write_file("blocker", "outer");
    answer("renameat2 NOREPLACE into a subfolder onto a taken name", "%s",
           outcome(renameat2(AT_FDCWD, "blocker", AT_FDCWD, "sub/blocker", RENAME_NOREPLACE)));
}

static void subfolder_after(void) {
    answer("after remount: mover holds", "\"%s\"", content_of("mover"));
    answer("after remount: sub holds", "%s", listing("sub"));
}

static void case_lookup(void) {
    write_file("Song.mp3", "song");
    answer("stat of a case variant (song.mp3 for Song.mp3)", "%s",
           exists("song.mp3") ? "found" : "not found");
    answer("open of a case variant", "holds \"%s\"", content_of("SONG.MP3"));
    answer_create("open O_CREAT|O_EXCL of a case variant", "song.mp3");
    answer("entries after that", "%s", listing("."));
}

static void case_noreplace_self(void) {
    write_file("Song.mp3", "song");
    answer_rename("renameat2 NOREPLACE to its own case variant", "Song.mp3", "SONG.mp3",
                  RENAME_NOREPLACE);
}

static void case_rename_self(void) {
    write_file("Song.mp3", "song");
    answer_rename("rename to its own case variant", "Song.mp3", "song.mp3", 0);
}

static void case_rename_self_after(void) {
    answer("after remount: listed as", "%s", listing("."));
    struct stat st;
    if (stat("song.mp3", &st) == 0)
        answer("after remount: size (was 4)", "%lld", (long long)st.st_size);
}

static void case_via_other_name(void) {
    write_file("Song.mp3", "song");
    int first = rename("Song.mp3", "case-step");
    int second = rename("case-step", "song.mp3");
    answer("case change in two renames through another name", "%s then %s, listed as %s, "
           "holds \"%s\"", outcome(first), outcome(second), listing("."),
           content_of("song.mp3"));
}

static void case_noreplace_other(void) {
    write_file("Song.mp3", "song");
    write_file("other", "other");
    answer_rename("renameat2 NOREPLACE onto a case variant of another file", "other", "SONG.MP3",
                  RENAME_NOREPLACE);
}

static void case_rename_other(void) {
    write_file("Song.mp3", "song");
    write_file("other", "other");
    answer_rename("rename onto a case variant of another file", "other", "SONG.MP3", 0);
}

/* Creates NAME alone in a new folder, tells how it is listed, and when that was refused,
 * how a rename to it answers. */
static void probe_name(const char* label, const char* name) {
    static int folder_number;
    char folder[32], path[PATH_MAX + 32], question[128];
    snprintf(folder, sizeof folder, "names%02d", ++folder_number);
    mkdir(folder, 0755);
    snprintf(path, sizeof path, "%s/%s", folder, name);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    int saved = errno;
    if (fd >= 0) close(fd);
    snprintf(question, sizeof question, "create %s", label);
    if (fd >= 0) {
        if (!strcmp(listing(folder), name))
            answer(question, "ok, listed as given");
        else
            answer(question, "ok, listed as \"%s\"", listing(folder));
        return;
    }
    errno = saved;
    answer(question, "%s", outcome(-1));
    char source[PATH_MAX + 32];
    snprintf(source, sizeof source, "%s/plain", folder);
    write_file(source, "x");
    snprintf(question, sizeof question, "rename to %s", label);
    answer(question, "%s", outcome(rename(source, path)));
}

static void names(void) {
    char name[300];
    memset(name, 'a', 251);
    strcpy(name + 251, ".mp3");
    probe_name("255 characters", name);
    memset(name, 'a', 252);
    strcpy(name + 252, ".mp3");
    probe_name("256 characters", name);
    probe_name("Cyrillic \"Песня.mp3\"", "Песня.mp3");
    probe_name("Latin-1 \"é.mp3\"", "é.mp3");
    probe_name("mixed case \"MiXeD Case.Mp3\"", "MiXeD Case.Mp3");
    probe_name("8.3 upper case \"SONG.MP3\"", "SONG.MP3");
    probe_name("8.3 lower case \"song.mp3\"", "song.mp3");
    for (const char* c = "?*:<>|\"\\"; *c; ++c) {
        char label[32];
        snprintf(label, sizeof label, "\"a%cb.mp3\"", *c);
        snprintf(name, sizeof name, "a%cb.mp3", *c);
        probe_name(label, name);
    }
    probe_name("\"a+b,c;d=e[f]g.mp3\"", "a+b,c;d=e[f]g.mp3");
    probe_name("control character 0x01", "a\001b.mp3");
    probe_name("control character 0x1F", "a\037b.mp3");
    probe_name("tab", "a\tb.mp3");
    probe_name("DEL 0x7F", "a\177b.mp3");
    probe_name("trailing dot \"name.\"", "name.");
    probe_name("trailing space \"name \"", "name ");
    probe_name("leading space \" name\"", " name");
    probe_name("leading dot \".name\"", ".name");
    probe_name("several dots \"a.b.c.mp3\"", "a.b.c.mp3");
    probe_name("reserved device name \"CON\"", "CON");
}

static void refused_create(void) {
    answer_create("create of a refused name", "a?b.mp3");
}

static void refused_rename(void) {
    write_file("plain", "x");
    int result = rename("plain", "a?b.mp3");
    answer("rename to a refused name", "%s, then listed: \"%s\"", outcome(result),
           listing("."));
}

static void listing_after(void) {
    answer("after remount: entries", "%s", listing("."));
}

static void refused_mkdir(void) {
    answer("mkdir of a refused name", "%s", outcome(mkdir("a?b", 0755)));
}

static void modes(void) {
    struct stat st;
    write_file("mode", "m");
    stat("mode", &st);
    answer("mode of a new file", "%03o", (unsigned)(st.st_mode & 0777));
    answer("chmod 0444", "%s", outcome(chmod("mode", 0444)));
    stat("mode", &st);
    answer("  then mode", "%03o", (unsigned)(st.st_mode & 0777));
    int fd = open("mode", O_WRONLY);
    answer("  then open for writing", "%s", outcome(fd < 0 ? -1 : 0));
    if (fd >= 0) close(fd);
    answer("  then rename", "%s", outcome(rename("mode", "mode-renamed")));
}

static const struct timespec odd_times[2] = {{1000000001, 700000000}, {1000000003, 300000000}};
static const struct timespec apart_times[2] = {{1100000000, 0}, {1000000000, 0}};

/* NAME made with apart_times, then TIMES (one of them UTIME_OMIT) set: answers QUESTION with
 * the outcome and leaves in ST what stat reads back. */
static void answer_one_sided_change(const char* question, const char* name,
                                    const struct timespec times[2], struct stat* st) {
    write_file(name, "t");
    utimensat(AT_FDCWD, name, apart_times, 0);
    answer(question, "%s", outcome(utimensat(AT_FDCWD, name, times, 0)));
    stat(name, st);
}

static void times(void) {
    struct stat st;
    write_file("times", "t");
    answer("utimensat", "%s", outcome(utimensat(AT_FDCWD, "times", odd_times, 0)));
    stat("times", &st);
    print_time("  atime set to 1000000001.700000000 reads back", &st.st_atim);
    print_time("  mtime set to 1000000003.300000000 reads back", &st.st_mtim);

    write_file("times-apart", "t");
    utimensat(AT_FDCWD, "times-apart", apart_times, 0);
    stat("times-apart", &st);
    print_time("atime set to 1100000000 (mtime 1000000000) reads back", &st.st_atim);
    print_time("  and its mtime", &st.st_mtim);

    write_file("times-nofollow", "t");
    answer("utimensat AT_SYMLINK_NOFOLLOW on a file", "%s",
           outcome(utimensat(AT_FDCWD, "times-nofollow", apart_times, AT_SYMLINK_NOFOLLOW)));
    stat("times-nofollow", &st);
    print_time("  mtime set to 1000000000 reads back", &st.st_mtim);

    int fd = open("times-fd", O_WRONLY | O_CREAT | O_EXCL, 0644);
    struct timespec by_fd[2] = {{1200000000, 0}, {1200000002, 0}};
    answer("futimens", "%s", outcome(futimens(fd, by_fd)));
    close(fd);
    stat("times-fd", &st);
    print_time("  mtime set to 1200000002 reads back", &st.st_mtim);

    const struct timespec omit_atime[2] = {{0, UTIME_OMIT}, {1300000000, 0}};
    answer_one_sided_change("utimensat with UTIME_OMIT for atime, mtime 1300000000", "times-omit",
                            omit_atime, &st);
    print_time("  then mtime (was 1000000000)", &st.st_mtim);

    const struct timespec omit_mtime[2] = {{1300000000, 0}, {0, UTIME_OMIT}};
    answer_one_sided_change("utimensat with UTIME_OMIT for mtime, atime 1300000000", "times-omit-m",
                            omit_mtime, &st);
    print_time("  then atime", &st.st_atim);
    print_time("  then mtime (was 1000000000)", &st.st_mtim);
}

static void times_after(void) {
    struct stat st;
    if (stat("times", &st) != 0) {
        answer("after remount: times", "%s", outcome(-1));
        return;
    }
    print_time("after remount: atime set to 1000000001.700000000", &st.st_atim);
    print_time("after remount: mtime set to 1000000003.300000000", &st.st_mtim);
    stat("times-apart", &st);
    print_time("after remount: atime set to 1100000000 (mtime 1000000000)", &st.st_atim);
}

static void sync_and_statfs(void) {
    int fd = open("synced", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (write(fd, "s", 1) != 1) perror("write");
    answer("fsync of a file", "%s", outcome(fsync(fd)));
    answer("fdatasync of a file", "%s", outcome(fdatasync(fd)));
    close(fd);
    int dir = open(".", O_RDONLY | O_DIRECTORY);
    answer("fsync of the folder", "%s", outcome(fsync(dir)));
    close(dir);

    struct statfs fs;
    if (statfs(".", &fs) == 0)
        answer("statfs", "f_type 0x%lx, f_namelen %ld", (unsigned long)fs.f_type,
               (long)fs.f_namelen);
    else
        answer("statfs", "%s", outcome(-1));
}

/* The fstype and source of the mount whose mount point is the current folder. */
static void mountinfo(void) {
    char here[PATH_MAX];
    if (!realpath(".", here)) return;
    FILE* table = fopen("/proc/self/mountinfo", "r");
    if (!table) return;
    char line[8192], found[8192] = "no line for this mount point";
    while (fgets(line, sizeof line, table)) {
        char point[PATH_MAX];
        if (sscanf(line, "%*s %*s %*s %*s %4095s", point) != 1 || strcmp(point, here)) continue;
        const char* tail = strstr(line, " - ");
        char type[256], source[PATH_MAX];
        if (tail && sscanf(tail, " - %255s %4095s", type, source) == 2)
            snprintf(found, sizeof found, "fstype %s, source %s", type, source);
    }
    fclose(table);
    answer("mountinfo", "%s", found);
}

static double seconds_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* Long names in the current folder until a call fails or FAT_PROBE_FILL are made (default
 * 300), numbered at the end of the name, or at its start when FAT_PROBE_FILL_NUMBER_FIRST is
 * set; the seconds each hundred took go to standard error. */
static void fill(void) {
    const char* wanted = getenv("FAT_PROBE_FILL");
    int limit = wanted ? atoi(wanted) : 300;
    int number_first = getenv("FAT_PROBE_FILL_NUMBER_FIRST") != NULL;
    char name[128], first[128] = "";
    int created = 0, result = 0;
    double start = seconds_now();
    while (created < limit && result == 0) {
        if (number_first)
            snprintf(name, sizeof name, "%04d - A long file name of many.mp3", created);
        else
            snprintf(name, sizeof name, "A long file name number %04d of many.mp3", created);
        result = write_file(name, "");
        if (result == 0 && !first[0]) strcpy(first, name);
        if (result == 0 && ++created % 100 == 0) {
            fprintf(stderr, "fill: files %d-%d took %.1f s\n", created - 99, created,
                    seconds_now() - start);
            start = seconds_now();
        }
    }
    answer("long names created", "%d%s%s, %d listed", created, result ? ", then " : "",
           result ? outcome(result) : "", count_entries("."));
    if (result == 0) return;
    answer("  create of a short name there", "%s", outcome(write_file("SHORT", "short")));
    result = rename("SHORT", "A name long enough to need several more entries.mp3");
    answer("  rename of it to a long name", "%s, SHORT then %s", outcome(result),
           listed("SHORT") ? "listed" : "not listed");
    answer("  rename of a long name to a short one there", "%s", outcome(rename(first, "S2")));
}

static void fill_after(void) {
    answer("after remount: entries", "%d", count_entries("."));
}

struct group {
    const char* name;
    void (*probe)(void);
    void (*after_remount)(void);
};

static const struct group groups[] = {
    {"noreplace-free", noreplace_free, NULL},
    {"noreplace-taken", noreplace_taken, NULL},
    {"rename-free", rename_free, NULL},
    {"rename-taken", rename_taken, NULL},
    {"reserve", reserve, NULL},
    {"exclusive-create", exclusive_create, NULL},
    {"links", links, NULL},
    {"removal", removal, NULL},
    {"subfolder", subfolder, subfolder_after},
    {"case-lookup", case_lookup, NULL},
    {"case-noreplace-self", case_noreplace_self, NULL},
    {"case-rename-self", case_rename_self, case_rename_self_after},
    {"case-via-other-name", case_via_other_name, NULL},
    {"case-noreplace-other", case_noreplace_other, NULL},
    {"case-rename-other", case_rename_other, NULL},
    {"names", names, NULL},
    {"refused-create", refused_create, NULL},
    {"refused-rename", refused_rename, listing_after},
    {"refused-mkdir", refused_mkdir, NULL},
    {"modes", modes, NULL},
    {"times", times, times_after},
    {"sync-statfs", sync_and_statfs, NULL},
    {"mountinfo", mountinfo, NULL},
    {"fill", fill, fill_after},
};

int main(int argc, char** argv) {
    size_t count = sizeof groups / sizeof groups[0];
    if (argc == 2 && !strcmp(argv[1], "--list")) {
        for (size_t i = 0; i < count; ++i) puts(groups[i].name);
        return 0;
    }
    int remounted = argc == 4 && !strcmp(argv[1], "--after-remount");
    if (argc != 3 && !remounted) {
        fprintf(stderr, "usage: fat_probe [--after-remount] DIR GROUP | --list\n");
        return 2;
    }
    const char* dir = argv[argc - 2];
    const char* wanted = argv[argc - 1];
    const struct group* group = NULL;
    for (size_t i = 0; i < count; ++i)
        if (!strcmp(groups[i].name, wanted)) group = &groups[i];
    if (!group) {
        fprintf(stderr, "fat_probe: no group %s\n", wanted);
        return 2;
    }
    if (chdir(dir) != 0) {
        perror(dir);
        return 1;
    }
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (!remounted)
        group->probe();
    else if (group->after_remount)
        group->after_remount();
    return 0;
}
