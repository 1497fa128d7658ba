// zelom-render-ui: draws windows without a display and saves each as <folder>/<name>.png, for
// the pictures in docs/. Run with QT_QPA_PLATFORM=offscreen (scripts/render-ui.sh does).
//   zelom-render-ui FOLDER [NAME...]   the named windows, or every one
//   zelom-render-ui --list             the names
// A window is added with one row in kWindows: its name and how to build it with sample values.
//
// Exit status: 0 all saved, 1 a picture could not be saved, 2 bad command line.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/corvid/aboutdlg.h"
#include "ui/corvid/corviddlg.h"

namespace {

struct Window {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<std::string> corvidSample() {
  return {"-m/home/engineer/zelom/config.xml", "-c/home/engineer/zelom/config-new.xml",
          "-i/home/engineer/zelom/items.xml",  "-d/home/engineer/zelom/config-diff.xml",
          "-r/home/engineer/zelom/config-result.xml", "-utf8"};
}

const Window kWindows[] = {
    {"corvid", [] { return std::make_unique<ui::CCorvidDlg>(corvidSample()); }},
    {"corvid-about",
     [] {
       ui::CCorvidDlg main({});
       return std::make_unique<ui::CAboutDlg>(main.windowTitle());
     }},
};

bool render(const Window& window, const QDir& folder) {
  std::unique_ptr<QWidget> widget = window.make();
  widget->show();
  QApplication::processEvents();
  const QString file = folder.filePath(QString::fromUtf8(window.name) + ".png");
  if (!widget->grab().save(file, "PNG")) {
    std::fprintf(stderr, "zelom-render-ui: cannot save %s\n", file.toUtf8().constData());
    return false;
  }
  std::printf("%s\n", file.toUtf8().constData());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Window& window : kWindows) std::printf("%s\n", window.name);
    return 0;
  }
  if (argc < 2) {
    std::fputs("usage: zelom-render-ui FOLDER [NAME...] | --list\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<const Window*> chosen;
  for (int i = 2; i < argc; ++i) {
    const Window* found = nullptr;
    for (const Window& window : kWindows) {
      if (std::strcmp(window.name, argv[i]) == 0) found = &window;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "zelom-render-ui: no window named %s (see --list)\n", argv[i]);
      return 2;
    }
    chosen.push_back(found);
  }
  if (chosen.empty()) {
    for (const Window& window : kWindows) chosen.push_back(&window);
  }
  bool ok = true;
  for (const Window* window : chosen) ok = render(*window, folder) && ok;
  return ok ? 0 : 1;
}
