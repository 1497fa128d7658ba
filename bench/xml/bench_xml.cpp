// Reads and writes a generated configuration-like document of about 20 MB (deep nesting, many
// attributes, Cyrillic text) in Windows-1251 and in UTF-8, and does the same with pugixml in the
// same run. Prints throughput in MB/s, the ratios, and the heap the tree holds per file byte.
//   bench_xml [megabytes] [folder to save the two generated files in]

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "xml/xml.h"

namespace {

// Small deterministic generator, so every run measures the same document.
class Random {
 public:
  std::uint32_t next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint32_t m_state = 2463534242u;
};

// Windows-1251 words (the source file is UTF-8; they are converted once at start).
const char* const kWords[] = {"Температура", "воды",    "на",      "входе",    "Давление",
                              "насоса",      "Котельная", "Уставка", "аварии",  "Датчик",
                              "уровня",      "резервуара", "Задвижка", "открыта", "закрыта",
                              "Ёмкость",     "№",         "«Север»", "контур",  "отопления"};
const char* const kUnits[] = {"°C", "кПа", "м³/ч", "%", "В", "А", "мм"};

std::string cp(const char* utf8) {
  std::string out;
  xml::Utf8ToCp1251(utf8, out);
  return out;
}

std::string phrase(Random& r, unsigned words) {
  std::string s;
  for (unsigned i = 0; i < words; ++i) {
    if (i) s += ' ';
    s += cp(kWords[r.below(sizeof kWords / sizeof *kWords)]);
  }
  return s;
}

void addItem(xml::XmlNode& parent, Random& r, unsigned id) {
  xml::XmlNode& item = parent.children().emplace_back("Item");
  auto& a = item.attributes();
  a.add("name", phrase(r, 2 + r.below(3)));
  a.add("addr", "0x" + std::to_string(1000 + id));
  a.add("type", r.below(2) ? "AI" : "DI");
  a.add("unit", cp(kUnits[r.below(7)]));
  a.add("min", std::to_string(r.below(100)));
  a.add("max", std::to_string(100 + r.below(1000)));
  if (r.below(3) == 0) {
    xml::XmlNode& alarm = item.children().emplace_back("Alarm");
    alarm.attributes().add("level", std::to_string(r.below(4)));
    alarm.attributes().add("delay", std::to_string(r.below(60)));
    alarm.setText(phrase(r, 3));
  }
}

void addGroup(xml::XmlNode& parent, Random& r, unsigned depth, unsigned& id) {
  xml::XmlNode& group = parent.children().emplace_back(depth % 2 ? "Group" : "Object");
  group.attributes().add("name", phrase(r, 2));
  group.attributes().add("id", std::to_string(id++));
  group.attributes().add("enabled", r.below(4) ? "1" : "0");
  group.children().emplace_back("Comment").setText(phrase(r, 5 + r.below(6)));
  const unsigned items = 2 + r.below(5);
  for (unsigned i = 0; i < items; ++i) addItem(group, r, id++);
  xml::XmlNode& param = group.children().emplace_back("Param");
  param.attributes().add("name", "Period");
  param.setText(std::to_string(r.below(10000)));
  if (depth < 7) {
    const unsigned subgroups = depth < 2 ? 3 : 1 + r.below(2);
    for (unsigned i = 0; i < subgroups; ++i) addGroup(group, r, depth + 1, id);
  }
}

std::string generate(std::size_t bytes) {
  xml::XmlDocument doc;
  doc.root.setName("zelom3");
  doc.root.attributes().add("device", cp("ЗЕЛОМ-3М"));
  doc.root.attributes().add("version", "3");
  Random r;
  unsigned id = 1;
  std::string text;
  while (text.size() < bytes) {
    addGroup(doc.root, r, 0, id);
    if (doc.root.children().size() % 16 == 0) text = xml::writeToString(doc);
  }
  return xml::writeToString(doc);
}

// Heap in use: small blocks plus the large ones malloc maps on its own.
std::size_t heapInUse() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap held by the tree of one parse, measured in a fresh process (this program run again with
// --tree-memory), since freed blocks stay in the tree allocator's pool for the next tree.
std::size_t treeMemory(const std::string& file, bool utf8, bool pugi) {
  char path[] = "/tmp/bench_xml_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  const bool written = write(fd, file.data(), file.size()) == ssize_t(file.size());
  close(fd);
  if (!written) {
    unlink(path);
    return 0;
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 0;
  const std::string command = std::string(self) + " --tree-memory " + std::string(path) + (utf8 ? " 1" : " 0") +
                              (pugi ? " pugixml" : " zelom");
  std::size_t value = 0;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%zu", &value) != 1) value = 0;
    pclose(p);
  }
  unlink(path);
  return value;
}

int treeMemoryChild(const char* path, bool utf8, bool pugi) {
  std::string file;
  if (std::FILE* f = std::fopen(path, "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.append(buffer, n);
    std::fclose(f);
  }
  const std::size_t before = heapInUse();
  std::size_t after = 0;
  if (pugi) {
    pugi::xml_document doc;
    doc.load_buffer(file.data(), file.size());
    after = heapInUse();
  } else {
    xml::XmlDocument doc;
    xml::Parse(doc, file, utf8);
    after = heapInUse();
  }
  std::printf("%zu\n", after - before);
  return 0;
}

// Processor time of this process in seconds: the build machine is shared, and wall time
// would measure the neighbours as well.
double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

using Timed = std::function<void(const std::function<void()>&)>;
using Run = std::function<void(const Timed&)>;

// Best of several runs of the timed part, in MB/s of the file's bytes, for two contenders run
// in turn so that both meet the same load. run() does untimed set-up, calls timed() around the
// measured work, and tears down untimed.
std::pair<double, double> throughput(std::size_t bytes, const Run& ours, const Run& theirs) {
  double best[2] = {1e9, 1e9};
  for (int i = 0; i < 11; ++i) {
    for (int who = 0; who < 2; ++who) {
      (who == 0 ? ours : theirs)([&](const std::function<void()>& work) {
        const double start = cpuSeconds();
        work();
        best[who] = std::min(best[who], cpuSeconds() - start);
      });
    }
  }
  return {double(bytes) / best[0] / 1e6, double(bytes) / best[1] / 1e6};
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

void measure(const char* label, const std::string& file, bool utf8) {
  const std::size_t treeBytes = treeMemory(file, utf8, false);
  const std::size_t pugiBytes = treeMemory(file, utf8, true);

  // Parsing is timed without freeing the tree afterwards, for both libraries.
  const auto [ourParse, pugiParse] = throughput(
      file.size(),
      [&](const Timed& timed) {
        xml::XmlDocument doc;
        timed([&] { xml::Parse(doc, file, utf8); });
      },
      [&](const Timed& timed) {
        pugi::xml_document doc;
        timed([&] { doc.load_buffer(file.data(), file.size()); });
      });

  xml::XmlDocument ours;
  xml::Parse(ours, file, utf8);
  pugi::xml_document pugiDoc;
  pugiDoc.load_buffer(file.data(), file.size());
  std::size_t written = 0;
  // Both write into a growing std::string.
  const auto [ourWrite, pugiWrite] = throughput(
      file.size(),
      [&](const Timed& timed) { timed([&] { written = xml::writeToString(ours).size(); }); },
      [&](const Timed& timed) {
        timed([&] {
          StringWriter w;
          pugiDoc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
        });
      });

  std::printf("%-13s file %6.1f MB | parse %7.1f MB/s, pugixml %7.1f MB/s, ratio %.2f | "
              "write %7.1f MB/s, pugixml %7.1f MB/s, ratio %.2f | tree %.2f x file (pugixml %.2f x)\n",
              label, file.size() / 1e6, ourParse, pugiParse, ourParse / pugiParse, ourWrite, pugiWrite,
              ourWrite / pugiWrite, double(treeBytes) / file.size(), double(pugiBytes) / file.size());
  if (written != file.size()) std::printf("  (written %zu bytes, file %zu)\n", written, file.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--tree-memory")
    return treeMemoryChild(argv[2], argv[3][0] == '1', std::string(argv[4]) == "pugixml");
  // malloc keeps what it is given back, for both libraries: otherwise whichever runs after a
  // large free pays for fresh pages again, and the order of the runs decides the result.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const std::string cp1251 = generate(megabytes * 1000 * 1000);
  xml::XmlDocument doc;
  xml::Parse(doc, cp1251, false);
  doc.utf8 = true;
  const std::string utf8 = xml::writeToString(doc);
  if (argc > 2) {
    const std::string folder = argv[2];
    for (const auto& [name, text] : {std::pair{"/config-cp1251.xml", &cp1251}, {"/config-utf8.xml", &utf8}}) {
      if (std::FILE* f = std::fopen((folder + name).c_str(), "wb")) {
        std::fwrite(text->data(), 1, text->size(), f);
        std::fclose(f);
      }
    }
  }
  measure("Windows-1251", cp1251, false);
  measure("UTF-8", utf8, true);
  return 0;
}
