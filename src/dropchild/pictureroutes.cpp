/*
 * Builds routes out of small functions, so that an action supplies only the step that writes its
 * output. route wraps a Make into a per-file worker and finds the output folder; single is a Make
 * for one output, and cleaned and perPage adapt simpler functions to the same shape. Nothing
 * touches a file until the worker is called.
 */
#include "dropchild/pictureroutes.h"

#include "drop/naming.h"

namespace PictureRoutes {

DropWork::Route route(DropWork::Mode mode, const std::optional<QString> &into, Make make)
{
    DropWork::Route r;
    r.mode = mode;
    // Captured by value because the worker runs after this call has returned. The folder is worked
    // out per file, as without `into` it depends on the file.
    r.worker = [into, make = std::move(make)](const QString &file, const Progress &progress) {
        return make(file, DropNaming::outputFolder(file, into), progress);
    };
    return r;
}

Make single(std::optional<QString> suffix, std::function<QString(const QString &file)> extension,
            std::function<bool(const QString &file, const QString &output, const Progress &progress)> write)
{
    return [=](const QString &file, const QString &folder, const Progress &progress) -> QStringList {
        DropNaming::Output output(DropNaming::baseName(file), suffix, extension(file), folder, false);
        // The write runs first, and its result decides whether keep yields a name; a failure
        // becomes an empty list.
        if (const std::optional<QString> made = output.keep(write(file, output.path(), progress)))
            return {*made};
        return {};
    };
}

std::function<QString(const QString &)> fixed(const QString &extension)
{
    return [extension](const QString &) { return extension; };
}

DropWork::Route cleaned(const std::optional<QString> &into, const QString &suffix, std::function<QString(const QString &)> extension,
                        std::function<bool(const QString &file, const QString &output)> write)
{
    return route(DropWork::Mode::each, into,
                 single(suffix, std::move(extension), [write = std::move(write)](const QString &file, const QString &output, const Progress &) {
                     return write(file, output);
                 }));
}

DropWork::Route perPage(const std::optional<QString> &into,
                        std::function<QStringList(const QString &file, const QString &folder)> make)
{
    return route(DropWork::Mode::each, into, [make = std::move(make)](const QString &file, const QString &folder, const Progress &) {
        return make(file, folder);
    });
}

} // namespace PictureRoutes
