/*
 * Runs the create and apply operations around the creator and applier. Each operation loads every
 * input, synthesises keys, measures the deepest tree to size the stack, and runs the work. It then
 * writes the result through a temporary file that is renamed over the target. Each failure maps to
 * an Outcome, and the automatic mode stops at the first one.
 */
#include "corvid/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "corvid/deepstack.h"
#include "corvid/diffapplier.h"
#include "corvid/diffcreator.h"
#include "corvid/itemsfile.h"
#include "corvid/normalisation.h"
#include "xml/xmlfile.h"
#include "xml/xmlwriter.h"

namespace corvid {

namespace {

// The attribute lets the compiler check the arguments against the printf-style format.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first vsnprintf measures the output and the second fills the string. The va_copy is needed
// because the first call consumes args. A negative length, which is a formatting error, yields an
// empty string.
std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // size()+1 lets vsnprintf write its terminator onto the string's own trailing null.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// write may accept fewer bytes than asked, so the loop continues from where it stopped. An
// interrupted call is retried, and any other error returns false.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the bytes next to the target and renames them over it, so a failure part way never
// leaves a truncated file where a good one stood. A symbolic link is followed, not replaced;
// the file keeps the mode of the one it replaces (new files get 0666 less the umask).
bool replaceFile(const std::string& path, const std::string& bytes) {
  std::string target = path;
  struct stat info {};
  // A link is resolved to its final file so that the rename replaces that file and leaves the link
  // in place. If resolution fails, the link's own path is used.
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  // The temporary file sits beside the target so that the rename stays within one filesystem. For
  // example, "out.xml" gives "./.out.xml.XXXXXX" and "/d/out.xml" gives "/d/.out.xml.XXXXXX". A
  // path ending in '/' has an empty base and fails at the check above.
  std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";
  // mkstemp creates the file with mode 0600, which is why fchmod sets the intended mode below.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  mode_t mode;
  if (::stat(target.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Short-circuiting skips later steps after a failure. fsync puts the bytes on disk before the
  // name points at them.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close runs even after a failure, so the descriptor is always released, and its own result
  // counts.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

bool Driver::loadDocument(const std::string& path, xml::XmlDocument& document) {
  const xml::XmlLoadStatus status = xml::loadFile(document, path, true);
  // An unopened file returns before the load hooks run; only a parse failure still reaches them.
  if (status.systemError != 0) {
    m_reporter.error(formatText("Ошибка открытия файла %s", path.c_str()));
    return false;
  }
  if (!status.parsed) {
    m_reporter.error(formatText("Ошибка открытия XML %s\r\nСтрока %u, код %u", path.c_str(),
                                status.line, static_cast<unsigned>(status.error)));
  }
  runLoadHooks(document);
  return status.parsed;
}

bool Driver::writeDocument(const std::string& path, xml::XmlDocument& document, bool utf8) {
  numberSvgProcesses(document);
  document.utf8 = utf8;
  if (document.root.name().empty()) document.root.setName("zelom3");
  std::string text;
  xml::XmlWriter writer(text);
  writer.setConvert(utf8);
  writer.setWrapAttributes(true);
  // A writer failure returns before any file is touched and without a report.
  if (!writer.WriteDeclaration(document) || !writer.WriteNode(document, document.root, 0)) {
    return false;
  }
  if (!replaceFile(path, text)) {
    m_reporter.error(formatText("Ошибка создания файла %s", path.c_str()));
    return false;
  }
  return true;
}

Driver::Outcome Driver::createDifference(const Options& options, bool announce) {
  xml::XmlDocument a;
  xml::XmlDocument b;
  // Short-circuiting means the changed file is not read when the source fails to load.
  if (!loadDocument(options.sourcePath, a) || !loadDocument(options.changedPath, b)) {
    return Outcome::LoadFailed;
  }
  KeySynthesis(a);
  KeySynthesis(b);
  xml::XmlDocument itemsDocument;
  std::optional<ItemsFile> items;
  if (!options.itemsPath.empty()) {
    if (!loadDocument(options.itemsPath, itemsDocument)) return Outcome::LoadFailed;
    items.emplace(itemsDocument);
  }
  // The items document stays an empty root when no path is given and then counts 0. Its depth
  // counts because the items passes run inside the work.
  const std::size_t depth =
      std::max({treeDepth(a.root), treeDepth(b.root), treeDepth(itemsDocument.root)});
  // runForDepth waits for the work, so a holds the finished difference when it is written below.
  runForDepth(depth, [&] {
    DiffCreator(options.attributesOnly, m_matching).create(a, b, items ? &*items : nullptr);
  });
  if (!writeDocument(options.diffCreatePath, a, options.utf8)) return Outcome::WriteFailed;
  if (announce) m_reporter.information("Выполнено");
  return Outcome::Written;
}

Driver::Outcome Driver::applyDifference(const Options& options, bool announce) {
  xml::XmlDocument source;
  xml::XmlDocument difference;
  if (!loadDocument(options.sourcePath, source) ||
      !loadDocument(options.diffApplyPath, difference)) {
    return Outcome::LoadFailed;
  }
  KeySynthesis(source);
  KeySynthesis(difference);
  runForDepth(std::max(treeDepth(source.root), treeDepth(difference.root)),
              [&] { DiffApplier(options.removeBeforeAdd, m_matching).apply(source, difference); });
  if (!writeDocument(options.resultPath, source, options.utf8)) return Outcome::WriteFailed;
  if (announce) m_reporter.information("Выполнено");
  return Outcome::Written;
}

Driver::Outcome Driver::runAutomatic(const Options& options) {
  if (options.autoCreate) {
    const Outcome created = createDifference(options, false);
    if (created != Outcome::Written) return created;
  }
  // With neither flag set, nothing runs and Written is returned.
  if (options.autoApply) return applyDifference(options, false);
  return Outcome::Written;
}

}  // namespace corvid
