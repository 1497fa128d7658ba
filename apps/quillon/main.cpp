// quillon: the device programmer's window.
#include "ui/quillon/quillonapp.h"

int main(int argc, char** argv)
{
    ui::CQuillonApp app;
    return app.run(argc, argv);
}
