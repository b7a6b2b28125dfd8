/*
 * Builds the borderless tool window that lists one checkable row per transition table entry, in
 * table order, so a row's index is its table position. User actions report the full checked set
 * through checksChanged: toggles and clicks in the list, and the two buttons. Programmatic setting
 * runs under a signal blocker and reports nothing. The defaults are checked silently at the end of
 * construction.
 */
#include "editors/effectslistwindow.h"

#include "project/transitiontable.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gd {

Tlistform::Tlistform(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Tlistform"));
    setWindowTitle(QStringLiteral("Transition effects"));
    setFixedSize(WindowSize);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("effectsList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows keep the order of TransitionTable::rows(), and checkedPositions and effectClicked
    // rely on that: row index equals table position.
    for (const TransitionRow& row : TransitionTable::rows()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(row.name), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, RowHeight));
    }
    QFont small = m_list->font();
    // The list and the buttons use 90% of the list's point size, so a 10 pt font becomes 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_list->setFont(small);

    m_checkAll = new QPushButton(QStringLiteral("Check all"), this);
    m_uncheckAll = new QPushButton(QStringLiteral("Uncheck all"), this);
    for (QPushButton* button : {m_checkAll, m_uncheckAll}) {
        // Without focus the buttons leave the keyboard focus in the list, where the space bar
        // toggles the current row.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(small);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(m_checkAll);
    buttons->addWidget(m_uncheckAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // A toggled check box (mouse or space bar) is an action; so is a click.
    connect(m_list, &QListWidget::itemChanged, this, [this] { emit checksChanged(checkedPositions()); });
    // setCheckedPositions and setAllChecked block the list's itemChanged, so only user toggles
    // reach the handler above. A mouse toggle can raise both itemChanged and itemClicked, and each
    // one emits checksChanged with the same positions.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // a click on the check box selects its row as well
        m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        emit checksChanged(checkedPositions());
        emit effectClicked(m_list->row(item));
    });
    connect(m_checkAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] { setAllChecked(false); });

    setDefaultEffectsChecked();
}

void Tlistform::setDefaultEffectsChecked()
{
    // Runs through setCheckedPositions, so the defaults set at construction emit nothing.
    setCheckedPositions(DefaultEffects());
}

void Tlistform::setCheckedPositions(const QList<int>& positions)
{
    // The blocker keeps each row's setCheckState from raising itemChanged. Positions are tested
    // with contains, so duplicate or out-of-range entries change nothing.
    const QSignalBlocker quiet(m_list);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(positions.contains(i) ? Qt::Checked : Qt::Unchecked);
}

QList<int> Tlistform::checkedPositions() const
{
    // Rows are scanned from 0 upward, so the result is ascending without sorting.
    QList<int> positions;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            positions << i;
    return positions;
}

void Tlistform::setAllChecked(bool checked)
{
    {
        // The per-row changes stay silent, so one checksChanged follows the loop instead of one
        // per row.
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Emitted even when every row already had the requested state.
    emit checksChanged(checkedPositions());
}

} // namespace gd
