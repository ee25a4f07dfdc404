#pragma once

#include "InterruptedWrite.h"
#include "ReplyEcho.h"
#include "SafeWrite.h"
#include "WriteOutcome.h"
#include "model/ConverterIdentity.h"
#include "model/Result.h"
#include "model/SensorCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CProgressSink;
class IPort;
class IStore;

// Why a read of a converter stopped, in the terms every front end words it in.
struct CReadFailure
{
    enum class Step
    {
        None,     // the read went through
        Open,     // the port could not be opened or set up
        Versions, // the versions request was not answered
        Image,    // the image could not be read whole
    };
    Step step = Step::None;
    QString portMessage; // Open: the port's own text, naming it
    PortStatus status;   // Open: why; otherwise, when `lost`, why the port went
    // The port went away under the exchange with a reason worth telling (a
    // server that closed the connection).
    bool lost = false;
};

// A failed read as the window's message box has it: the message (the
// versions or the image could not be read, the port could not be opened) and
// what the port said.
SafeWrite::OutcomeText DescribeReadFailure(const CReadFailure& failure);

// The one way to meet a converter: open its port with the read time-out of
// a converter (kConverterReadTimeoutMs), read its versions and its image,
// keep the read copy; and write to it through the core's road, which checks
// that it is still there, holds it to its own rules, proves the write and
// keeps the written copy. The window's link thread, every command and the
// batch provisioning meet converters through this and keep no copy of their
// own. Used on the thread that owns the port.
class CConverterSession
{
public:
    // `copies`: where read and proved images are kept; null: nowhere.
    explicit CConverterSession(IPort& port, const IStore* copies = nullptr);
    // A converter read earlier (the window's stage 2): written through the
    // port, looked for there first.
    CConverterSession(IPort& port, const IStore* copies, const CReadConverter& read);

    // Checked before every request of a read; true ends the read there (the
    // batch's stop: a unit whose write has not begun gets nothing more).
    void SetStopCheck(std::function<bool()> stop) { m_Stop = std::move(stop); }

    // Opens `portName`, sets the read time-out and reads the versions.
    CResult Connect(const QString& portName, CProgressSink* progress = nullptr);
    // The 64 blocks, after Connect; keeps the read copy, and looks in the
    // journal for a write to this unit that did not end (Interrupted).
    CResult ReadImage(CProgressSink* progress = nullptr);
    // Connect, then ReadImage.
    CResult Read(const QString& portName, CProgressSink* progress = nullptr);

    // Where the last Connect or ReadImage stopped; None after one that went through.
    const CReadFailure& Failure() const { return m_Failure; }
    bool VersionsRead() const { return m_VersionsRead; }
    // The converter as read: its port, versions and image (whole after ReadImage).
    const CReadConverter& Converter() const { return m_Read; }

    struct WriteOptions
    {
        SensorCatalog sensors;
        QStringList ports; // where else to look for it (an adapter back under another name)
        bool verify = true;
    };
    // `work` to this converter through the road. A proved write makes the
    // image read back the converter's image as read; a rejection's versions
    // are taken; the port the converter was found on becomes its port.
    SafeWrite::Result Write(const CParamDravo& work, const WriteOptions& options,
                            CProgressSink* progress = nullptr);

    // A write to this converter that the journal knows of and that its
    // image shows half done; none after a read that found none.
    const std::optional<CInterruptedWrite>& Interrupted() const { return m_Interrupted; }

    // Copies or journal records that could not be kept since the last call:
    // a warning each, never a failed read or write; what several say alike
    // is one.
    QList<CResult> TakeWarnings();
    // What the last read settled of an earlier write: one line each.
    QList<CResult> TakeNotes();
    // Whether a copy was to be kept by the last read or write, and was.
    bool CopyKept() const { return m_CopyKept; }

private:
    CResult Fail(CReadFailure::Step step);
    void LookForInterruptedWrite();

    IPort& m_Port;
    const IStore* m_Copies;
    std::function<bool()> m_Stop;
    CReadConverter m_Read;
    CReplyEcho m_Echo;
    bool m_VersionsRead = false;
    bool m_CopyKept = false;
    CReadFailure m_Failure;
    QList<CResult> m_Warnings;
    QList<CResult> m_Notes;
    std::optional<CInterruptedWrite> m_Interrupted;
};
