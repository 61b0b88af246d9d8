#include "CommandLine.h"

using namespace Qt::StringLiterals;

std::variant<ProgramOptions, CommandLineExit> parseProgramOptions(const QStringList &arguments)
{
    NetworkOptions options(u"dozozadur"_s,
        u"Moves and manages files between this PC and a phone on the local network."_s,
        QCommandLineOption(u"announce"_s,
            u"Send announcements to this address only (default: broadcast on every IPv4 network)."_s, u"ADDRESS"_s));
    if (auto exit = options.parse(arguments))
        return *exit;
    return ProgramOptions { options.network() };
}
