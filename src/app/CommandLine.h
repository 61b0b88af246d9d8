#pragma once

#include "link/NetworkConfig.h"

#include <QStringList>

#include <optional>

struct ProgramOptions
{
    NetworkConfig network;
};

// Parses --listen, --announce, --port-base, --help and --version. --help and --version
// print and end the process; a bad value prints the reason and ends it with code 2.
ProgramOptions parseProgramOptions(const QStringList &arguments);
