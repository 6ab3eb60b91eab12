#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace platform {

// The profile an office converts in: never the user's own, but ours, kept in the cache folder and used again
// by the next office, since an office takes far longer to start in a new profile. One office at a time holds
// it (a lock file beside it, freed when its holder ends, however it ends); an office started while another
// holds it gets a private copy of it. Our settings (no web requests, no links to other files, no macros) are
// put back into whichever it gets, every time.
class OfficeProfile final {
public:
    ~OfficeProfile();
    OfficeProfile(OfficeProfile &&) noexcept;
    OfficeProfile &operator=(OfficeProfile &&) noexcept;

    // The shared profile when it is free, else a copy of it made at `privateCopy` (a folder that does not
    // exist yet; whoever made its parent removes it); none when neither can be prepared.
    static std::optional<OfficeProfile> take(const QString &privateCopy);
    // paths::cache() + "/office/profile".
    static QString sharedPath();
    // Makes sure the profile folder's settings hold ours, adding the missing ones and keeping the office's
    // own; false when they cannot be written.
    static bool settle(const QString &profile);

    const QString &path() const { return m_path; }
    bool isShared() const { return m_lock != nullptr; }

private:
    OfficeProfile(QString path, std::unique_ptr<QLockFile> lock);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
