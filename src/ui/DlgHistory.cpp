#include "DlgHistory.h"

#include "DataExchange.h"
#include "app/DravoApp.h"
#include "model/ImageDiff.h"
#include "model/VisibleText.h"

#include "PlainText.h"
#include <QHBoxLayout>
#include <QHeaderView>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using DataExchange::DluX;
using DataExchange::DluY;

namespace {

// The order must match the header labels set in the constructor, and the values must stay
// contiguous, since the width loop there runs from ColTime to ColStation.
enum Column
{
    ColTime,
    ColEvent,
    ColSeen,
    ColSensor,
    ColChanges,
    ColStation,
};

} // namespace

CDlgHistory::CDlgHistory(const CDravoApp& app, const CParamDravo& page, QList<IStore::Copy> copies,
                         QWidget* parent)
    : CDlgHistory(app, page, parent)
{
    ShowCopies(std::move(copies));
}

CDlgHistory::CDlgHistory(const CDravoApp& app, const CParamDravo& page, QWidget* parent)
    : QDialog(parent), m_App(app), m_Page(page)
{
    setWindowTitle(tr("История"));

    auto* caption = new QLabel(tr("Копии настроек, сохранённые для этого прибора:"), this);
    m_lstCopies = new QTreeWidget(this);
    m_lstCopies->setObjectName(QStringLiteral("m_lstCopies"));
    m_lstCopies->setRootIsDecorated(false);
    m_lstCopies->setUniformRowHeights(true);
    m_lstCopies->setAllColumnsShowFocus(true);
    m_lstCopies->setHeaderLabels({tr("Время"), tr("Событие"), tr("Снова прочитана"), tr("Датчик"),
                                  tr("Отличий"), tr("Станция")});
    m_lstCopies->headerItem()->setToolTip(
        ColSeen, tr("Когда тот же образ был прочитан из прибора в последний раз"));
    m_lstCopies->headerItem()->setToolTip(ColChanges,
                                          tr("Сколько значений страницы изменит загрузка копии"));
    m_lstCopies->setMinimumSize(DluX(this, 280), DluY(this, 110));
    m_stEmpty = new QLabel(tr("Список копий запрашивается у хранилища..."), this);
    m_stEmpty->setObjectName(QStringLiteral("m_stEmpty"));

    m_btnLoad = new QPushButton(tr("Загрузить"), this);
    m_btnLoad->setObjectName(QStringLiteral("m_btnLoad"));
    m_btnClose = new QPushButton(tr("Закрыть"), this);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    m_btnLoad->setDefault(true);
    for (QPushButton* b : {m_btnLoad, m_btnClose})
        b->setFixedSize(DluX(this, 50), DluY(this, 14));
    connect(m_btnLoad, &QPushButton::clicked, this, &CDlgHistory::accept);
    connect(m_btnClose, &QPushButton::clicked, this, &CDlgHistory::reject);
    connect(m_lstCopies, &QTreeWidget::itemDoubleClicked, this, &CDlgHistory::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 7), DluY(this, 7), DluX(this, 7), DluY(this, 7));
    layout->setSpacing(DluY(this, 5));
    layout->addWidget(caption);
    layout->addWidget(m_lstCopies);
    layout->addWidget(m_stEmpty);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DluX(this, 4));
    buttons->addStretch();
    buttons->addWidget(m_btnLoad);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);

    m_btnLoad->setEnabled(false);
    connect(m_lstCopies, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_btnLoad->setEnabled(item && (item->flags() & Qt::ItemIsEnabled));
    });
    setCursor(Qt::BusyCursor);
    m_lstCopies->setFocus();
}

void CDlgHistory::ShowCopies(QList<IStore::Copy> copies)
{
    unsetCursor();
    m_Now = QDateTime::currentDateTimeUtc();
    m_lstCopies->clear();
    // The store lists the oldest first.
    std::reverse(copies.begin(), copies.end());
    m_Copies = copies;
    for (const IStore::Copy& c : copies)
        AddCopy(c);
    for (int c = ColTime; c <= ColStation; ++c)
        m_lstCopies->resizeColumnToContents(c);
    // Every column in sight, the station's last one too: the dialog grows to
    // take them (up to most of the screen) instead of scrolling sideways.
    int columns =
        2 * m_lstCopies->frameWidth() + m_lstCopies->verticalScrollBar()->sizeHint().width();
    for (int c = ColTime; c <= ColStation; ++c)
        columns += m_lstCopies->columnWidth(c);
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : columns;
    m_lstCopies->setMinimumWidth(qMax(DluX(this, 280), qMin(columns, most)));
    if (isVisible())
        adjustSize();
    m_stEmpty->setText(tr("Копий для этого прибора нет."));
    m_stEmpty->setVisible(copies.isEmpty());
    // The newest copy that can be loaded and is not dated in the future.
    QTreeWidgetItem* newest = nullptr;
    for (int i = 0; i < m_lstCopies->topLevelItemCount() && !newest; ++i) {
        QTreeWidgetItem* item = m_lstCopies->topLevelItem(i);
        if ((item->flags() & Qt::ItemIsEnabled) && !IStore::InFuture(m_Copies.at(i).time, m_Now))
            newest = item;
    }
    if (!newest && m_lstCopies->topLevelItemCount() > 0)
        newest = m_lstCopies->topLevelItem(0);
    if (newest)
        m_lstCopies->setCurrentItem(newest);
}

void CDlgHistory::AddCopy(const IStore::Copy& copy)
{
    auto* item = new QTreeWidgetItem(m_lstCopies);
    item->setText(ColTime, copy.time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    item->setText(ColEvent,
                  copy.origin == IStore::Origin::Written ? tr("записана") : tr("прочитана"));
    // A read of the same bytes keeps no copy of its own: its time is shown here.
    if (copy.seenLast.isValid() && copy.seenLast != copy.time)
        item->setText(ColSeen,
                      copy.seenLast.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    item->setData(ColTime, Qt::UserRole, m_lstCopies->topLevelItemCount() - 1);
    // Names from the register or the folder, as the command line prints them:
    // an invisible control in a station's name can neither hide nor turn the row.
    item->setToolTip(ColTime, PlainToolTip(VisibleText::Escaped(copy.path)));
    item->setText(ColStation, VisibleText::Escaped(copy.station));
    item->setToolTip(ColStation, PlainToolTip(VisibleText::Escaped(copy.user)));
    // Made by a station whose clock runs ahead: listed, never taken as the newest.
    if (IStore::InFuture(copy.time, m_Now)) {
        item->setText(ColEvent, item->text(ColEvent) + QLatin1Char(' ') + tr("(дата в будущем)"));
        item->setToolTip(ColEvent, tr("Копия датирована позже, чем показывают часы этого "
                                      "компьютера: часы станции, что её сделала, спешат, или "
                                      "дата повреждена."));
    }
    CParamDravo image;
    if (copy.image.size() != CParamDravo::Size) {
        // Listed, so that a damaged copy is seen, but it cannot be loaded.
        item->setText(ColSensor, tr("файл не читается"));
        item->setToolTip(ColSensor, PlainToolTip(VisibleText::Escaped(copy.problem)));
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        return;
    }
    std::memcpy(image.data(), copy.image.constData(), CParamDravo::Size);
    const int index = FindSensor(m_App.m_Sensors, image);
    item->setText(ColSensor, index >= 0 ? m_App.m_Sensors[index].Name : tr("нет в каталоге"));
    // Loading merges the converter's own bytes in, as Open does.
    MergeDeviceData(image, m_App.m_ParamDevice);
    item->setText(ColChanges, QString::number(ImageDiff::ChangedPageValues(image, m_Page).size()));
    item->setTextAlignment(ColChanges, Qt::AlignRight | Qt::AlignVCenter);
}

// Does nothing without a usable current row, which leaves the dialog open. Otherwise it fills both
// result members before closing.
void CDlgHistory::accept()
{
    const QTreeWidgetItem* item = m_lstCopies->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const IStore::Copy& copy = m_Copies.at(item->data(ColTime, Qt::UserRole).toInt());
    // No size check is needed here: an enabled row has passed the one in AddCopy. The bytes are
    // those stored, without the merge that was done for the count, so the caller still has to
    // merge the device data.
    std::memcpy(m_Selected.data(), copy.image.constData(), CParamDravo::Size);
    m_SelectedName =
        !copy.path.isEmpty()
            ? copy.path
            : tr("копия станции %1 от %2")
                  .arg(copy.station,
                       copy.time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    QDialog::accept();
}
