/*
 * Implements the command-line checks shared with the phone peer on top of QCommandLineParser. The
 * constructor registers the common options; callers then add their own and may allow positional
 * arguments. parse() then fills the NetworkConfig that network() returns. Every mistake goes
 * through error(), which puts the reason above the usage text with exit code 2, while --help and
 * --version return 0. The usage text is rebuilt from Qt's help text with the program's own name,
 * because no application object exists while parsing.
 */
#include "NetworkOptions.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int CommandLineExit::print() const
{
    // Exit code 0 goes to standard output and any other code to standard error, in the local
    // encoding. The flush makes the text appear before the process ends.
    std::FILE *stream = code == 0 ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return code;
}

NetworkOptions::NetworkOptions(
    const QString &programName, const QString &description, const QCommandLineOption &targetOption)
    : m_programName(programName)
    , m_help({ u"h"_s, u"help"_s }, u"Shows this help and ends."_s)
    , m_version(u"version"_s, u"Shows the version and ends."_s)
    , m_listen(u"listen"_s, u"The IPv4 address to listen on (default: all)."_s, u"ADDRESS"_s)
    , m_portBase(
          u"port-base"_s, u"The first of the five protocol ports N..N+4 (default %1)."_s.arg(port::defaultBase), u"N"_s)
    , m_target(targetOption)
{
    m_parser.setApplicationDescription(description
        + u"\n\nWith %1=1 in the environment everything binds, announces, searches and connects "
          "on 127.0.0.1 only, whatever the options say."_s.arg(QLatin1StringView(loopbackEnvironmentVariable)));
    m_parser.addOptions({ m_help, m_version, m_listen, m_target, m_portBase });
}

void NetworkOptions::addOptions(const QList<QCommandLineOption> &options)
{
    m_parser.addOptions(options);
}

void NetworkOptions::takeArguments(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
    m_takesArguments = true;
}

QString NetworkOptions::usage() const
{
    // Qt names the executable only when an application object exists; there is none yet.
    QString text = m_parser.helpText();
    // Splits off Qt's first line and keeps the rest of the help text unchanged.
    const QString firstLine = text.first(text.indexOf(u'\n'));
    text.remove(0, firstLine.size() + 1);
    // Qt's first line is "Usage: <program> [options] <arguments>".
    const QString arguments = firstLine.mid(firstLine.indexOf(u"[options]"_s));
    // Everything from "[options]" onward is kept after the program name, so the option and
    // argument syntax Qt produced survives.
    return u"Usage: %1 %2\n"_s.arg(m_programName, arguments) + text;
}

CommandLineExit NetworkOptions::error(const QString &reason) const
{
    return { CommandLineExit::usageError, u"%1: %2\n\n"_s.arg(m_programName, reason) + usage() };
}

std::optional<CommandLineExit> NetworkOptions::parse(const QStringList &arguments)
{
    if (!m_parser.parse(arguments))
        return error(m_parser.errorText());
    if (m_parser.isSet(m_help))
        return CommandLineExit { 0, usage() };
    if (m_parser.isSet(m_version))
        return CommandLineExit { 0, u"%1 %2\n"_s.arg(m_programName, QStringLiteral(DOZOZADUR_VERSION)) };
    // This is checked only after help and version, so --help with a stray argument still shows the
    // help.
    if (!m_takesArguments && !m_parser.positionalArguments().isEmpty())
        return error(u"unexpected argument '%1'"_s.arg(m_parser.positionalArguments().first()));

    NetworkConfig network;
    // The two address options share one check. Each pair names the option and the field of network
    // it fills.
    for (const auto &[option, address] :
        { std::pair { &m_listen, &network.listenAddress }, std::pair { &m_target, &network.targetAddress } }) {
        if (!m_parser.isSet(*option))
            continue;
        const QString text = m_parser.value(*option);
        *address = QHostAddress(text);
        // Only the dotted form: "10.1" would quietly become 10.0.0.1.
        if (address->protocol() != QAbstractSocket::IPv4Protocol || address->toString() != text)
            return error(u"--%1: not an IPv4 address: '%2'"_s.arg(option->names().constLast(), text));
    }
    if (m_parser.isSet(m_portBase)) {
        // The base must leave room for the highest offset, so base plus port::phoneOffset never
        // passes 65535; zero is rejected as well.
        constexpr uint highest = 65535 - port::phoneOffset;
        bool ok = false;
        const uint base = m_parser.value(m_portBase).toUInt(&ok);
        if (!ok || base == 0 || base > highest)
            return error(u"--port-base: expected a number from 1 to %1, not '%2'"_s.arg(highest).arg(
                m_parser.value(m_portBase)));
        // After the range check, base is at most 65535 minus the offset, so it fits in quint16.
        network.portBase = quint16(base);
    }
    // The environment's loopback switch is applied last, so it overrides the address options, as
    // the help text tells the user.
    network.applyEnvironment();
    // m_network changes only when the whole parse succeeds; any earlier return leaves it as it
    // was.
    m_network = network;
    return std::nullopt;
}

QStringList NetworkOptions::arguments(int argc, char *argv[])
{
    QStringList list;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

QString portsTakenNotice(const QStringList &ports)
{
    // The list separator is translated as well, so each language joins the port names with its own
    // punctuation.
    return QCoreApplication::translate("NetworkOptions",
        "无法打开端口 %1。\n另一个程序(或以其他文件名运行的本程序)正在使用它。\n"
        "手机将连接不上这台电脑:请关闭那个程序,再重新启动本程序。")
        .arg(ports.join(QCoreApplication::translate("NetworkOptions", "、")));
}
