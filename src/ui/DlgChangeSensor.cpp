#include "DlgChangeSensor.h"

#include "DataExchange.h"
#include "app/DravoApp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using DataExchange::DluX;
using DataExchange::DluY;

CDlgChangeSensor::CDlgChangeSensor(CDravoApp& app, QWidget* parent) : QDialog(parent), m_App(app)
{
    setWindowTitle(tr("Выбор датчика"));

    auto* caption = new QLabel(tr("Выберите тип датчика:"), this);
    m_cbSensor = new QComboBox(this);
    m_cbSensor->setObjectName(QStringLiteral("m_cbSensor"));
    // The template's width at least, and the longest name whole: a name cut
    // at its end loses the coefficient that tells Cu from M.
    m_cbSensor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cbSensor->setMinimumWidth(DluX(this, 137));
    m_cbSensor->setMaxVisibleItems(12);
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Отмена"), this);
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel})
        b->setFixedSize(DluX(this, 50), DluY(this, 14));
    connect(ok, &QPushButton::clicked, this, &CDlgChangeSensor::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgChangeSensor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 5), DluY(this, 8), DluX(this, 5), DluY(this, 7));
    layout->setSpacing(DluY(this, 12));
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_cbSensor);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DluX(this, 15));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Unsorted: each entry's position is its catalog index.
    for (const tagSTSENSORS& rec : m_App.m_Sensors)
        m_cbSensor->addItem(rec.Name);
    m_cbSensor->setCurrentIndex(m_App.CurrentSensor() ? m_App.m_SensorIndex : -1);

    setTabOrder(m_cbSensor, ok);
    setTabOrder(ok, cancel);
    m_cbSensor->setFocus();
    setFixedSize(sizeHint().expandedTo(QSize(DluX(this, 231), DluY(this, 55))));
}

void CDlgChangeSensor::accept()
{
    // Stored before the dialog closes, so it is ready when exec returns. Cancel leaves m_nSensor
    // at 0, which is also the index of the first sensor, so the caller must look at the dialog's
    // result first.
    m_nSensor = m_cbSensor->currentIndex();
    QDialog::accept();
}
