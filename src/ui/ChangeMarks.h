#pragma once

#include "model/ImageDiff.h"
#include "model/ImageFields.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>

class CDravoApp;
class CParamDravo;
class QLabel;
class QWidget;
struct tagSTSENSORS;

// Marks what a write would change: the fields of a changed page value show
// their text in bold, its caption takes the highlight colour (so that no
// caption grows and nothing moves), both with the converter's value in their
// tooltip; a count line says how many values differ from the converter's image.
class CChangeMarks
{
    Q_DECLARE_TR_FUNCTIONS(CChangeMarks)

public:
    CChangeMarks(const CDravoApp& app, QLabel* countLine);

    // The caption and the fields that show `value` (a caption may stand for several).
    void Add(ImageDiff::PageValue value, QLabel* caption, const QList<QWidget*>& fields);

    // Marks the values in which `image` differs from the converter's image,
    // and those in `unreadable` (a typed text that is not a number: a write
    // would not send what the converter holds). Returns their number.
    int Show(const CParamDravo& image, const QList<ImageDiff::PageValue>& unreadable);

    static QString CountText(int count);
    // A field's own line in its tooltip (what it accepts), kept above what the
    // converter holds when the field is marked.
    void SetHint(QWidget* field, const QString& hint);

    // The unit that the page shows beside a field: the catalogue's rule, the
    // output's unit from the application's table at `dacMode`, the sensor's
    // from `sensor` (none when it is nullptr).
    static QString ShownUnit(const CDravoApp& app, const ImageFields::Field& field,
                             const tagSTSENSORS* sensor, int dacMode);

private:
    QString DeviceText(ImageDiff::PageValue value) const;
    void ShowTip(QWidget* w) const;

    const CDravoApp& m_App;
    QLabel* m_CountLine;
    QMap<ImageDiff::PageValue, QLabel*> m_Captions;
    QMap<ImageDiff::PageValue, QList<QWidget*>> m_Fields;
    QHash<QWidget*, QString> m_Hints;
    QHash<QWidget*, QStringList> m_Shown; // the converter's values each widget shows
};
