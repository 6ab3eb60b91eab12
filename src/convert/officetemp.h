#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A private folder for the work of one conversion, removed with the object.
class OfficeTemp final {
public:
    // Makes "<prefix><UUID>" in this process's work folder (platform/leftovers.h; the user's private temporary
    // folder without one); valid() tells whether it exists.
    explicit OfficeTemp(const QString &prefix);
    ~OfficeTemp();
    OfficeTemp(const OfficeTemp &) = delete;
    OfficeTemp &operator=(const OfficeTemp &) = delete;

    bool valid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // A new empty subfolder; nothing when it cannot be made.
    std::optional<QString> folder(const QString &name) const;

private:
    QString m_path;
};

// Puts the file `from` at `to` whole or not at all: renamed when both are on one file system, else copied
// through a temporary file beside `to`. `to` must be free: absent, or an empty file that reserved the name.
// The destination is never left half written.
bool placeFile(const QString &from, const QString &to);
// Makes the folder `path` for the outputs: absent, an empty file that reserved the name, or an empty folder.
bool makeOutputFolder(const QString &path);
// Whether a folder may be made at `path`: nothing is there, or an empty folder that reserved the name.
bool isFreeFolder(const QString &path);

// Exports `source` with the installed office suite's `filter` into a new subfolder `name` of `temp`; the files
// it wrote there (`importFilter` as platform::OfficeSuite::convert takes it), or empty when there is no suite or it made nothing (logged).
QStringList runOffice(const OfficeTemp &temp, const QString &name, const QString &source, const QString &filter,
                      const QString &importFilter = {});
