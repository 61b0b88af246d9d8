#pragma once

#include "link/NetworkOptions.h"

#include <QStringList>

#include <variant>

struct ProgramOptions
{
    NetworkConfig network;
};

// Parses the program's command line: the options it shares with the phone peer and
// --announce. Either the options to run with, or how the process ends (--help,
// --version, a mistake).
std::variant<ProgramOptions, CommandLineExit> parseProgramOptions(const QStringList &arguments);
