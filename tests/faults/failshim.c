/* Fails chosen system calls of the process it is preloaded into (LD_PRELOAD),
 * so tests see what the program does when the disk or the kernel says no.
 *
 *   FAILSHIM_MATCH  only calls on paths containing this text are failed (for
 *                   calls on a descriptor, the path the descriptor names)
 *   FAILSHIM        a comma-separated list of call=ERRNO[@N[-M]]: fail that call
 *                   with ERRNO from its N-th matching use on (N = 1 if left
 *                   out), up to its M-th use when given
 *
 * Calls: open (opening for writing), write (nothing written), short (the first
 * write stores half and reports that, later writes fail), fsync (of a file),
 * dirsync (fsync of a folder), close (the descriptor is closed all the same),
 * rename, ftruncate, unlink, rmdir, read (nothing read). ERRNO is a name such as EIO or ENOSPC.
 *
 * stall=MS is no failure: the first matching write stores half, creates the
 * file FAILSHIM_STALLED names, stops the process for MS milliseconds (signals
 * that come meanwhile do not shorten it) and reports the half, so the caller
 * writes the rest. A test sends its signal while the write stands still. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

/* Lets a program see that the shim is loaded. */
int failshim_loaded = 1;

enum Call { OPEN, WRITE, SHORT, FSYNC, DIRSYNC, CLOSE, RENAME, FTRUNCATE, UNLINK, RMDIR, READ, STALL, CALLS };
static const char *const callNames[CALLS] = {"open",   "write",     "short",  "fsync", "dirsync", "close",
                                             "rename", "ftruncate", "unlink", "rmdir", "read",    "stall"};

struct Rule {
    int error; /* 0: the call is not failed */
    int from;  /* the first matching use that fails, counting from 1 */
    int to;    /* the last one, 0 for no end */
    int seen;  /* matching uses so far */
};
static struct Rule rules[CALLS];
static int configured;

static int errnoNamed(const char *name)
{
    static const struct {
        const char *name;
        int value;
    } known[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
                 {"EPERM", EPERM}, {"EROFS", EROFS},   {"EINTR", EINTR},   {"ENOENT", ENOENT},
                 {"EBUSY", EBUSY}, {"EXDEV", EXDEV},   {"EMFILE", EMFILE}, {"ENOTEMPTY", ENOTEMPTY}};
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(known[i].name, name) == 0)
            return known[i].value;
    return atoi(name) > 0 ? atoi(name) : EIO;
}

static void configure(void)
{
    if (configured)
        return;
    configured = 1;
    const char *wanted = getenv("FAILSHIM");
    if (wanted == NULL)
        return;
    char copy[512];
    snprintf(copy, sizeof copy, "%s", wanted);
    char *save = NULL;
    for (char *item = strtok_r(copy, ",", &save); item != NULL; item = strtok_r(NULL, ",", &save)) {
        char *value = strchr(item, '=');
        if (value == NULL)
            continue;
        *value++ = '\0';
        char *at = strchr(value, '@');
        int from = 1;
        int to = 0;
        if (at != NULL) {
            *at = '\0';
            from = atoi(at + 1) > 0 ? atoi(at + 1) : 1;
            const char *dash = strchr(at + 1, '-');
            to = dash != NULL ? atoi(dash + 1) : 0;
        }
        for (int call = 0; call < CALLS; ++call) {
            if (strcmp(item, callNames[call]) == 0) {
                rules[call].error = errnoNamed(value);
                rules[call].from = from;
                rules[call].to = to;
            }
        }
    }
}

static int pathMatches(const char *path)
{
    const char *match = getenv("FAILSHIM_MATCH");
    return path != NULL && match != NULL && *match != '\0' && strstr(path, match) != NULL;
}

static int descriptorMatches(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, sizeof path - 1);
    if (size < 0)
        return 0;
    path[size] = '\0';
    return pathMatches(path);
}

/* Whether this use of the call fails; sets errno when it does. */
static int fails(enum Call call, int matches)
{
    configure();
    struct Rule *rule = &rules[call];
    if (rule->error == 0 || !matches)
        return 0;
    ++rule->seen;
    if (rule->seen < rule->from || (rule->to > 0 && rule->seen > rule->to))
        return 0;
    errno = rule->error;
    return 1;
}

static int isFolder(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

/* The real call behind this one. ISO C has no cast from dlsym's object pointer
 * to a function pointer, so the union carries it across. */
#define NEXT(name, type)                                                                                               \
    (((union {                                                                                                         \
         void *object;                                                                                                 \
         type function;                                                                                                \
     }){dlsym(RTLD_NEXT, name)})                                                                                       \
         .function)

typedef int (*OpenFn)(const char *, int, ...);
typedef int (*OpenAtFn)(int, const char *, int, ...);

static int writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

#define OPEN_WRAPPER(name)                                                                                             \
    int name(const char *path, int flags, ...)                                                                         \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;          \
        va_end(args);                                                                                                  \
        if (writes(flags) && fails(OPEN, pathMatches(path)))                                                           \
            return -1;                                                                                                 \
        return NEXT(#name, OpenFn)(path, flags, mode);                                                                 \
    }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

#define OPENAT_WRAPPER(name)                                                                                           \
    int name(int dirfd, const char *path, int flags, ...)                                                              \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;          \
        va_end(args);                                                                                                  \
        if (writes(flags) && fails(OPEN, pathMatches(path)))                                                           \
            return -1;                                                                                                 \
        return NEXT(#name, OpenAtFn)(dirfd, path, flags, mode);                                                        \
    }
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

ssize_t write(int fd, const void *data, size_t size)
{
    typedef ssize_t (*WriteFn)(int, const void *, size_t);
    configure();
    if (rules[SHORT].error != 0 && size > 0 && descriptorMatches(fd)) {
        /* The first write stores half; the rest find the disk full. */
        if (rules[SHORT].seen++ == 0 && size > 1)
            return NEXT("write", WriteFn)(fd, data, size / 2);
        errno = rules[SHORT].error;
        return -1;
    }
    if (rules[WRITE].error != 0 && fails(WRITE, descriptorMatches(fd)))
        return -1;
    if (rules[STALL].error != 0 && size > 1 && rules[STALL].seen == 0 && descriptorMatches(fd)) {
        rules[STALL].seen = 1;
        const ssize_t half = NEXT("write", WriteFn)(fd, data, size / 2);
        const char *mark = getenv("FAILSHIM_STALLED");
        if (mark != NULL) {
            const int markFd = NEXT("open", OpenFn)(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (markFd >= 0)
                close(markFd);
        }
        struct timespec until;
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += rules[STALL].error / 1000;
        until.tv_nsec += (long)(rules[STALL].error % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
        }
        return half;
    }
    return NEXT("write", WriteFn)(fd, data, size);
}

ssize_t read(int fd, void *data, size_t size)
{
    typedef ssize_t (*ReadFn)(int, void *, size_t);
    configure();
    if (rules[READ].error != 0 && fails(READ, descriptorMatches(fd)))
        return -1;
    return NEXT("read", ReadFn)(fd, data, size);
}

static int syncFails(int fd)
{
    configure();
    if (rules[FSYNC].error == 0 && rules[DIRSYNC].error == 0)
        return 0;
    if (!descriptorMatches(fd))
        return 0;
    return fails(isFolder(fd) ? DIRSYNC : FSYNC, 1);
}

int fsync(int fd)
{
    typedef int (*SyncFn)(int);
    return syncFails(fd) ? -1 : NEXT("fsync", SyncFn)(fd);
}

int fdatasync(int fd)
{
    typedef int (*SyncFn)(int);
    return syncFails(fd) ? -1 : NEXT("fdatasync", SyncFn)(fd);
}

int close(int fd)
{
    typedef int (*CloseFn)(int);
    configure();
    const int failing = rules[CLOSE].error != 0 && fails(CLOSE, descriptorMatches(fd));
    const int error = errno;
    const int result = NEXT("close", CloseFn)(fd);
    if (!failing)
        return result;
    errno = error;
    return -1;
}

int rename(const char *from, const char *to)
{
    typedef int (*RenameFn)(const char *, const char *);
    return fails(RENAME, pathMatches(to)) ? -1 : NEXT("rename", RenameFn)(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    typedef int (*RenameAtFn)(int, const char *, int, const char *);
    return fails(RENAME, pathMatches(to)) ? -1 : NEXT("renameat", RenameAtFn)(fromDir, from, toDir, to);
}

int ftruncate(int fd, off_t size)
{
    typedef int (*TruncateFn)(int, off_t);
    configure();
    if (rules[FTRUNCATE].error != 0 && fails(FTRUNCATE, descriptorMatches(fd)))
        return -1;
    return NEXT("ftruncate", TruncateFn)(fd, size);
}

int ftruncate64(int fd, off_t size)
{
    typedef int (*TruncateFn)(int, off_t);
    configure();
    if (rules[FTRUNCATE].error != 0 && fails(FTRUNCATE, descriptorMatches(fd)))
        return -1;
    return NEXT("ftruncate64", TruncateFn)(fd, size);
}

int unlink(const char *path)
{
    typedef int (*UnlinkFn)(const char *);
    return fails(UNLINK, pathMatches(path)) ? -1 : NEXT("unlink", UnlinkFn)(path);
}

int rmdir(const char *path)
{
    typedef int (*RmdirFn)(const char *);
    return fails(RMDIR, pathMatches(path)) ? -1 : NEXT("rmdir", RmdirFn)(path);
}
