// corvid: the configuration difference dialog. The arguments are the dialog's ("-m", "-c", "-i",
// "-d", "-r", "-utf8", "-sadd", "-difattr", "-acmp", "-adiff"); it ends when the dialog closes.

#include "ui/corvid/corvidapp.h"

int main(int argc, char** argv) {
  ui::CCorvidApp app(argc, argv);
  return app.run();
}
