#pragma once

#include <QStringList>

// glimmerdeck-tool's subcommands. Each source file registers its own with
// GD_TOOL_COMMAND, so adding a command touches no shared file.
namespace gd::tool {

// Exit statuses shared by every subcommand.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;   // the command ran but its work failed (e.g. undecodable picture)
constexpr int ExitUsage = 2;    // wrong usage or an unreadable argument

using CommandFunction = int (*)(const QStringList& args);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFunction run);
};

// Prints "glimmerdeck-tool: message" on standard error and returns ExitUsage.
int usageError(const QString& message);

} // namespace gd::tool

#define GD_TOOL_CONCAT_INNER(a, b) a##b
#define GD_TOOL_CONCAT(a, b) GD_TOOL_CONCAT_INNER(a, b)
#define GD_TOOL_COMMAND(name, usage, function) \
    static const gd::tool::CommandRegistration GD_TOOL_CONCAT(gdToolCommand, __LINE__)(name, usage, function)
