#pragma once

#include "settingsui/actionsmodel.h"
#include "settingsui/formparts.h"

#include <QHash>
#include <QImage>

class QCheckBox;
class QComboBox;
class RowList;

// The Actions page: where results go, whether their folder shows on the ring, and per family section which
// drop actions fan out, in which order.
class ActionsPage final : public FormPage {
    Q_OBJECT
public:
    explicit ActionsPage(QWidget *parent = nullptr);

    ActionsModel &model() { return m_model; }
    QCheckBox *folderToggle() const { return m_folder; }
    // The rows of a section by its index in ActionsModel::sections().
    RowList *sectionRows(int index) const { return m_sections.value(index); }
    // The action tiles made so far for the appearance (dark) of the page; each is made once per process.
    static int iconsMade();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillSection(int index);
    void fillAll();

    ActionsModel m_model;
    QComboBox *m_results = nullptr;
    QCheckBox *m_folder = nullptr;
    QList<RowList *> m_sections;
};
