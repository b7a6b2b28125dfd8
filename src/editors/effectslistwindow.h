#pragma once

#include <QList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace gd {

// The floating list of transition effects: a borderless window with one check
// box per TransitionTable row and "Check all" / "Uncheck all" under it.
// Created hidden at start and reused; its check marks are the editor's only
// storage of the selected effects, mirrored into the document by the slide
// show page through the signals below. Lives on the GUI thread.
class Tlistform : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize WindowSize{190, 193};
    static constexpr int RowHeight = 16;

    explicit Tlistform(QWidget* parent = nullptr);

    // Checks exactly these TransitionTable positions (others unchecked);
    // positions outside the table are ignored. Emits nothing: loading a
    // project does not count as an action in the window.
    void setCheckedPositions(const QList<int>& positions);
    // Checked positions, ascending.
    QList<int> checkedPositions() const;

    QListWidget* list() const { return m_list; }
    QPushButton* checkAllButton() const { return m_checkAll; }
    QPushButton* uncheckAllButton() const { return m_uncheckAll; }

signals:
    // After every action in the window (a click in the list, a check toggled
    // by keyboard, "Check all", "Uncheck all"): the checked positions, ascending.
    void checksChanged(const QList<int>& positions);
    // A click in the list: the position of the row now selected.
    void effectClicked(int position);

private:
    void setAllChecked(bool checked);
    void setDefaultEffectsChecked();

    QListWidget* m_list = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_uncheckAll = nullptr;
};

} // namespace gd
