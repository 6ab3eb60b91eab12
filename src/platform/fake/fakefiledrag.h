#pragma once

#include "platform/filedrag.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

// The files of a drag as the test sets them; `answers` false plays an owner that never answers.
class FakeFileDrag final : public FileDrag {
public:
    QList<QUrl> files;
    QStringList types;
    bool answers = true;
    int requests = 0;
    QList<QUrl> draggedFiles() override { return answers ? files : QList<QUrl>(); }
    QStringList draggedTypes() override { return types; }
    void requestDragged(quintptr, Answer done) override
    {
        ++requests;
        const std::optional<QList<QUrl>> answer = answers ? std::optional(files) : std::nullopt;
        QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), answer] { done(answer); });
    }
};

} // namespace platform
