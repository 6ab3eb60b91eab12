#include "docs/docsshots.h"

#include "docs/logging.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/settings.h"
#include "ringview/ringlayout.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace DocsShots {

Staged stage(bool)
{
    Staged staged;
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace) {
        qCWarning(lcDocs) << "no workspace to stage sample apps from";
        return staged;
    }
    std::vector<platform::DesktopEntry> entries = workspace->installedApplications();
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    qint32 pid = 90001; // staged process ids, never a real process of this machine's
    for (const platform::DesktopEntry &entry : entries) {
        if (staged.apps.size() == 8)
            break;
        staged.apps.append(RingApp::staged(QUrl::fromLocalFile(entry.path), pid++));
    }
    return staged;
}

QImage scene(const Staged &staged, LookRef look, bool dark, QSizeF size, std::optional<QPointF> center,
             const QImage &wallpaper, const std::function<void(RingView &)> &setUp)
{
    Q_UNUSED(dark);
    RingStage stage;
    stage.resize(size.toSize());
    RingView &view = *stage.ringView();
    view.resize(size.toSize());
    const RingLayout layout(int(staged.apps.size()), scale(Settings::iconSize()));
    const geo::Rect bounds{0, 0, size.width(), size.height()};
    const LookBackdrop backdrop = look->backdrop();
    view.setLook(std::move(look));
    view.setApps(staged.apps);
    view.setLayout(layout);
    view.setRingCenter(center ? geo::Point{center->x(), center->y()} : bounds.center());
    view.setPlacementBounds(bounds.insetBy(10, 10));
    if (setUp)
        setUp(view);
    stage.setDesktop(wallpaper.scaled(size.toSize() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), bounds, true);
    stage.setBackdrop(backdrop, true);
    stage.setBackdropAlpha(1);

    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    stage.render(&painter);
    painter.end();
    return image;
}

} // namespace DocsShots
