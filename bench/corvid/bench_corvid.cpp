// Difference tool speed on generated configuration pairs of 20 000 and 200 000 elements (with
// lists of 5 000 siblings): creation and application against the reading and writing of the
// documents involved, measured side by side, and their growth from the smaller pair to the
// larger. Targets: each operation at most 3 times its reading and writing; growth no faster
// than about n log n. Each figure is the median of several rounds; the verdict is printed (the
// exit status stays 0 so that scripts/bench.sh goes on to the other benchmarks). Times are the
// thread's CPU time.
//
//   bench_corvid [--quick]   (--quick: the smaller pair only)

#include <algorithm>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "configgen.h"
#include "corvid/diffapplier.h"
#include "corvid/diffcreator.h"
#include "corvid/normalisation.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

// CPU time of this thread: the build machine is shared, and wall-clock time there measures
// the neighbours as much as the work.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds(const std::function<void()>& work) {
  const double start = cpuSeconds();
  work();
  return cpuSeconds() - start;
}

// What the tool does around each operation: parse with the load hooks, and write.
xml::XmlDocument load(const std::string& text) {
  xml::XmlDocument doc;
  xml::Parse(doc, text, true);
  corvid::runLoadHooks(doc);
  return doc;
}

std::string write(xml::XmlDocument& doc) {
  corvid::numberSvgProcesses(doc);
  std::string out;
  xml::XmlWriter writer(out);
  writer.setConvert(true);
  writer.setWrapAttributes(true);
  writer.WriteDeclaration(doc);
  writer.WriteNode(doc, doc.root, 0);
  return out;
}

std::size_t countElements(const xml::XmlNode& node) {
  std::size_t n = 1;
  for (const xml::XmlNode& child : node.children()) n += countElements(child);
  return n;
}

struct Figures {
  std::size_t elements = 0;
  std::size_t differenceBytes = 0;
  double createIo = 0, create = 0, applyIo = 0, apply = 0;
};

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

Figures measure(std::size_t elements, corvid::Matching matching, int rounds) {
  corvidgen::ConfigGenerator generator(2024);
  xml::XmlDocument a0 = generator.source(elements, 5000);
  xml::XmlDocument b0 = generator.changed(a0, 0.03);
  a0.utf8 = b0.utf8 = true;
  const std::string textA = write(a0);
  const std::string textB = write(b0);
  Figures f;
  f.elements = countElements(a0.root);
  std::string difference;
  std::vector<double> createIo, create, applyIo, apply;
  for (int round = 0; round < rounds; ++round) {
    xml::XmlDocument a, b;
    const double read = seconds([&] {
      a = load(textA);
      b = load(textB);
    });
    const double work = seconds([&] {
      corvid::KeySynthesis(a);
      corvid::KeySynthesis(b);
      corvid::DiffCreator(false, matching).create(a, b);
    });
    const double written = seconds([&] { difference = write(a); });
    createIo.push_back(read + written);
    create.push_back(work);

    xml::XmlDocument s, d;
    const double readApply = seconds([&] {
      s = load(textA);
      d = load(difference);
    });
    const double workApply = seconds([&] {
      corvid::KeySynthesis(s);
      corvid::KeySynthesis(d);
      corvid::DiffApplier(false, matching).apply(s, d);
    });
    std::string result;
    const double writtenApply = seconds([&] { result = write(s); });
    applyIo.push_back(readApply + writtenApply);
    apply.push_back(workApply);
  }
  f.createIo = median(createIo);
  f.create = median(create);
  f.applyIo = median(applyIo);
  f.apply = median(apply);
  f.differenceBytes = difference.size();
  return f;
}

void print(const char* label, const Figures& f) {
  std::printf("%-22s %8zu elements  diff %8zu bytes  create %7.1f ms (io %7.1f ms, x%.2f)  "
              "apply %7.1f ms (io %7.1f ms, x%.2f)\n",
              label, f.elements, f.differenceBytes, f.create * 1e3, f.createIo * 1e3,
              f.create / f.createIo, f.apply * 1e3, f.applyIo * 1e3, f.apply / f.applyIo);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  bool ok = true;
  const Figures small = measure(20000, corvid::Matching::Indexed, 9);
  print("indexed, 20k", small);
  print("plain scans, 20k", measure(20000, corvid::Matching::Linear, 1));
  ok = ok && small.create <= 3 * small.createIo && small.apply <= 3 * small.applyIo;
  if (!quick) {
    const Figures large = measure(200000, corvid::Matching::Indexed, 5);
    print("indexed, 200k", large);
    ok = ok && large.create <= 3 * large.createIo && large.apply <= 3 * large.applyIo;
    const double n = static_cast<double>(large.elements) / static_cast<double>(small.elements);
    const double nlogn = n * std::log(static_cast<double>(large.elements)) /
                         std::log(static_cast<double>(small.elements));
    const double createGrowth = large.create / small.create;
    const double applyGrowth = large.apply / small.apply;
    std::printf("growth x%.1f in elements (n log n allows x%.1f): create x%.1f, apply x%.1f; "
                "reading and writing alone x%.1f and x%.1f\n",
                n, nlogn, createGrowth, applyGrowth, large.createIo / small.createIo,
                large.applyIo / small.applyIo);
    // A quarter of slack for timing noise on a shared machine.
    ok = ok && createGrowth <= 1.25 * nlogn && applyGrowth <= 1.25 * nlogn;
  }
  std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
  return 0;
}
