/*
 * Finds a per-user folder, creates it, and reads or replaces small text files in it. A caller
 * takes the path from ordner, passes it to legeOrdnerAn and then to schreibeAtomar, which fills a
 * temporary file, renames it and finishes through syncOrdner. Failures are reported in different
 * ways: an empty path, a text, false with errno, or a gameException from lies.
 */
#include "app/datei.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/plattform.h"
#include "logic/exceptions.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace datei {

namespace {

const char* const ordnerName = "brettspiel";

// write may take fewer bytes than asked, so the loop goes on from the offset reached: of 10 bytes
// with 4 taken, the next call offers the last 6. Empty text succeeds without a call.
bool schreibeAlles(int fd, const std::string& text) {
    std::size_t geschrieben = 0;
    while (geschrieben < text.size()) {
        const ssize_t n = write(fd, text.data() + geschrieben, text.size() - geschrieben);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        geschrieben += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ordner(const char* xdgVariable, const char* ersatz) {
    const char* xdg = std::getenv(xdgVariable);
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + ordnerName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/" + ersatz + "/" + ordnerName;
    return "";
}

std::string legeOrdnerAn(const std::string& pfad) {
    // Grows the path one slash at a time: /a/b/c tries /a, then /a/b, then, once find returns
    // npos, the whole. Searching from behind the leading slash leaves out the root.
    for (std::size_t ende = 1; ende != std::string::npos;) {
        ende = pfad.find('/', ende + 1);
        const std::string teil = pfad.substr(0, ende);
        if (mkdir(teil.c_str(), 0700) == 0) continue;
        const int fehler = errno;
        struct stat st {};
        if (fehler == EEXIST && stat(teil.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return sprache::fuelle(sprache::uebersetzt("%s ist kein Ordner"), {teil});
        if (fehler != EEXIST) return sprache::grund(fehler);
    }
    struct stat st {};
    if (stat(pfad.c_str(), &st) != 0) return sprache::grund(errno);
    return S_ISDIR(st.st_mode) ? ""
                               : sprache::fuelle(sprache::uebersetzt("%s ist kein Ordner"), {pfad});
}

bool syncOrdner(const std::string& pfad) {
    plattform::halteFest();  // the folder's files are written: a tab copies them to its storage
    const int fd = open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool schreibeAtomar(const std::string& dir, const std::string& name, const std::string& text) {
    std::string vorlage = dir + "/." + name + ".XXXXXX";
    // mkostemp fills in the X characters inside vorlage itself, so the later rename and unlink
    // reach the real file.
    const int fd = mkostemp(vorlage.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The data has to be on disk before the rename, or a crash could leave the name pointing at
    // incomplete text.
    bool ok = schreibeAlles(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(vorlage.c_str(), (dir + "/" + name).c_str()) == 0;
    if (!ok) {
        const int fehler = errno;  // what went wrong, for the caller's message
        unlink(vorlage.c_str());
        errno = fehler;
        return false;
    }
    // False from here comes after the rename: the new text already stands under name.
    return syncOrdner(dir);
}

std::string lies(const std::string& pfad, bool& fehlt, std::size_t groesste,
                 const Lesefehler& fehler) {
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from blocking; what the opened
    // descriptor is, fstat tells without a second lookup of the name.
    const int fd = open(pfad.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int grund = errno;
        // Only a file that is there can be unusable; a folder that cannot be entered or a
        // path too long hides whether there is one.
        struct stat st {};
        // lstat looks at the name itself, so a link without a target still counts as present.
        // fehlt is written only on this path; the caller sets it to false beforehand.
        fehlt = lstat(pfad.c_str(), &st) != 0;
        if (grund == ELOOP) throw gameException(fehler.keineDatei);
        throw gameException(fehler.nichtLesbar);
    }
    struct stat st {};
    std::string text;
    // Failures are noted here rather than thrown at once, so that close runs first.
    const char* grund = nullptr;
    if (fstat(fd, &st) != 0) {
        grund = fehler.nichtLesbar;
    } else if (!S_ISREG(st.st_mode)) {
        grund = fehler.keineDatei;
    } else if (static_cast<std::uint64_t>(st.st_size) > groesste) {
        grund = fehler.zuGross;
    } else {
        char puffer[4096];
        for (;;) {
            const ssize_t n = read(fd, puffer, sizeof puffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) grund = fehler.nichtLesbar;
            if (n <= 0) break;
            text.append(puffer, static_cast<std::size_t>(n));
            if (text.size() > groesste) break;  // it grew while being read
        }
    }
    close(fd);
    if (grund != nullptr) throw gameException(grund);
    return text;
}

}  // namespace datei
