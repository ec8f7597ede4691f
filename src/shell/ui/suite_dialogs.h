#pragma once
// The dialogs every program of the suite installs at start-up (Qt's message,
// input and file dialogs, the suite's own folder picker for folders).
#include "platform/dialogs.h"

platform::Dialogs &suiteDialogs();
