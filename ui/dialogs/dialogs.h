#pragma once
// The programmer panel's dialogs: time, system log viewer, file paths, programmer
// configuration, serial FLASH files, remote device control and the electronic seal. Each
// is modal, takes the device session where it needs one and reaches the user through the
// session's prompt interface and progress sink, so tests drive them with a test session.
#include "ui/dialogs/dlgconfigfiles.h"
#include "ui/dialogs/dlgconfigwriter.h"
#include "ui/dialogs/dlgcontroldevice.h"
#include "ui/dialogs/dlgeseal.h"
#include "ui/dialogs/dlgserialflash.h"
#include "ui/dialogs/dlgsyslog.h"
#include "ui/dialogs/dlgtime.h"
