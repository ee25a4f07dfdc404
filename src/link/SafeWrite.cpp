#include "SafeWrite.h"

#include "DeviceMessages.h"
#include "DeviceOps.h"
#include "IPort.h"
#include "JournalledWrite.h"
#include "StopSignals.h"

#include "PortKinds.h"
#include "model/DemoTemplate.h"
#include "model/ProgressSink.h"
#include "model/Store.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The progress of a write, passed on, and the blocks acknowledged told to
// the stop signals, so that a second Ctrl-C can say how far the write got.
class CBlockCounter final : public CProgressSink
{
public:
    explicit CBlockCounter(CProgressSink* next) : m_Next(next) {}
    void Begin(const QString& text, int lower, int upper) override
    {
        m_Writing = text == DeviceOpsText::WritingImage();
        if (m_Next)
            m_Next->Begin(text, lower, upper);
    }
    void SetPos(int pos) override
    {
        if (m_Writing)
            StopSignals::NoteBlocksWritten(pos);
        if (m_Next)
            m_Next->SetPos(pos);
    }
    void End() override
    {
        m_Writing = false;
        if (m_Next)
            m_Next->End();
    }

private:
    CProgressSink* m_Next;
    bool m_Writing = false;
};

} // namespace

namespace SafeWrite {

// Translated on each call, so the text follows the translator installed at that moment.
QString IdentifyingText()
{
    return QCoreApplication::translate("SafeWrite", "Проверка подключенного прибора...");
}

QString ReadingBackText()
{
    return QCoreApplication::translate("SafeWrite",
                                       "Проверка записи: чтение образа EEPROM прибора...");
}

QList<int> IdentityBlocks()
{
    QList<int> blocks;
    for (int b = 0; b < CParamDravo::BlockCount; ++b) {
        for (int i = 0; i < CParamDravo::BlockSize; ++i) {
            if (IsDeviceOwned(b * CParamDravo::BlockSize + i)) {
                blocks << b;
                // One owned byte is enough: leaving the inner loop here lists each block once, in
                // ascending order.
                break;
            }
        }
    }
    return blocks;
}

bool ReadIdentity(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                  CParamDravo& device, CReplyEcho& echo, CProgressSink* progress)
{
    const QList<int> blocks = IdentityBlocks();
    CProgressScope scope(progress, IdentifyingText(), 0, int(blocks.size()) + 1);
    quint16 dv = 0, lv = 0;
    if (!ReadVersions(channel, dv, lv, nullptr))
        return false;
    scope.SetPos(1);
    CParamDravo read = device;
    for (int i = 0; i < blocks.size(); ++i) {
        if (!ReadBlock(channel, dv, lv, blocks[i], read, echo))
            return false;
        scope.SetPos(i + 2);
    }
    deviceVersion = dv;
    loaderVersion = lv;
    device = read;
    return true;
}

Found Identify(IPort& port, const CReadConverter& read, const QStringList& portList,
               CProgressSink* progress)
{
    Found found;
    const auto askOpen = [&](const QString& name) {
        // A port that fails here ends closed, and the identity read says so.
        (void)port.SetTimeouts(kConverterReadTimeoutMs);
        found.device = read.device;
        // Every (re)opened connection learns the converter's replies afresh.
        found.echo = CReplyEcho();
        if (!ReadIdentity(port, found.deviceVersion, found.loaderVersion, found.device, found.echo,
                          progress))
            return false;
        found.port = name;
        return true;
    };
    const auto ask = [&](const QString& name) {
        // A port held open since the read may name a device that has gone
        // (a replug on the same path): then it is opened afresh.
        if (port.IsOpen() && port.PortName() == name && askOpen(name))
            return true;
        return port.Open(name) && port.IsOpen() && askOpen(name);
    };
    if (ask(read.port)) {
        found.identity = SameConverter(read, found.deviceVersion, found.loaderVersion, found.device)
                             ? Identity::Same
                             : Identity::Other;
        return found;
    }
    // Only the converter that was read is looked for elsewhere: another one
    // on another port is none of this write's business.
    for (const QString& name : portList) {
        if (name == read.port)
            continue;
        if (ask(name) &&
            SameConverter(read, found.deviceVersion, found.loaderVersion, found.device)) {
            found.identity = Identity::Same;
            return found;
        }
    }
    port.Close();
    return Found{};
}

CResultOf<Proof> WriteAndProve(IDeviceChannel& channel, quint16& deviceVersion,
                               quint16& loaderVersion, const CParamDravo& work, bool verify,
                               CParamDravo& back, QList<int>& differ, CProgressSink* progress,
                               CReplyEcho& echo, int* blocksWritten)
{
    differ.clear();
    const CResultOf<int> written =
        WriteImage(channel, deviceVersion, loaderVersion, work, progress);
    if (blocksWritten)
        *blocksWritten = written.Value();
    if (!written)
        return {Proof::NotWritten, written};
    if (!verify)
        return Proof::Unchecked;
    CProgressScope scope(progress, ReadingBackText(), 0, CParamDravo::BlockCount);
    CParamDravo read;
    for (int index = 0; index < CParamDravo::BlockCount; ++index) {
        if (!ReadBlock(channel, deviceVersion, loaderVersion, index, read, echo))
            return {Proof::ReadBackFailed, CResult::Failed()};
        scope.SetPos(index + 1);
    }
    back = read;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (read.m_Data[i] != work.m_Data[i])
            differ << i;
    if (!differ.isEmpty())
        return {Proof::Differs, CResult::Failed()};
    return Proof::Proved;
}

QString ProofMessage(Proof proof, const QList<int>& differ)
{
    switch (proof) {
    case Proof::NotWritten:
        return DeviceMessages::ImageWriteFailed();
    case Proof::ReadBackFailed:
        return DeviceMessages::ReadBackFailed();
    case Proof::Differs:
        return DeviceMessages::ReadBackDiffers(differ);
    case Proof::Proved:
    case Proof::Unchecked:
        break;
    }
    return QString();
}

Result Write(IPort& port, const Request& request, CProgressSink* progress)
{
    const Found found = Identify(port, request.read, request.ports, progress);
    Result r = WriteTo(port, found, request, progress);
    // Nothing answered: the port could not be opened, or it was silent.
    if (r.outcome == Outcome::Absent) {
        r.openStatus = port.OpenStatus();
        if (r.openStatus.state == PortState::Vanished)
            r.fault = IDeviceChannel::LineFault::Gone;
    } else if (IsLost(port)) {
        r.lost = true;
        r.lostStatus = port.OpenStatus();
    }
    r.portOpen = port.IsOpen();
    return r;
}

Result WriteTo(IDeviceChannel& channel, const Found& found, const Request& request,
               CProgressSink* progress)
{
    Result r;
    r.found = found;
    r.readUnit = UnitFingerprint(request.read.device);
    r.deviceVersion = found.deviceVersion;
    r.loaderVersion = found.loaderVersion;
    r.written = request.work;
    switch (found.identity) {
    case Identity::Other:
        r.outcome = Outcome::Other;
        return r;
    case Identity::Absent:
        r.outcome = Outcome::Absent;
        r.fault = channel.LastFault();
        return r;
    case Identity::Same:
        break;
    }
    // The converter's own bytes as it holds them now, and its rules from
    // them: the identity blocks were just read from it (the DAC mode it
    // holds among them), the rest is its image as read.
    MergeDeviceData(r.written, found.device);
    r.check = ParamRules::CheckForConverter(r.written, found.device, request.sensors);
    if (!r.check.Passed()) {
        r.outcome = Outcome::Refused;
        return r;
    }
    // The demo's made-up sensor data never goes into a converter that holds
    // real data: a demo template copied among the real ones, or an image
    // saved in a demo and opened later, is refused here, whoever writes it.
    // A converter that holds demo data already is a simulated one, and in a
    // demo run every port is the demo converter.
    if (PortKinds::Only().isEmpty() && CarriesDemoSensorData(r.written) &&
        !CarriesDemoSensorData(request.read.device)) {
        r.check = {ParamRules::ParamCheck::DemoData, DemoDataRefusedText(),
                   ParamRules::ParamField::Sensor};
        r.outcome = Outcome::Refused;
        return r;
    }
    if (r.check.ClearBand())
        r.written.SetPeakFilterBand(0.0f);

    // From the first block to the proof, a stop waits for the image to be
    // whole; the copy is kept after that, so that a store that is slow to
    // answer holds neither the result nor the user's stop.
    // The journal knows of the write before its first block leaves, so
    // that a program that dies in its middle leaves a trace the next read
    // finds.
    CJournalledWrite journalled(request.journal, request.read, r.written);
    journalled.Begin();
    CResultOf<Proof> proof = Proof::NotWritten;
    {
        const StopSignals::CWriteSection section;
        if (section.IsOpen()) {
            CReplyEcho echo = found.echo;
            CBlockCounter counted(progress);
            proof =
                WriteAndProve(channel, r.deviceVersion, r.loaderVersion, r.written, request.verify,
                              r.back, r.differ, &counted, echo, &r.blocksWritten);
        } else {
            r.outcome = Outcome::Interrupted;
        }
    }
    if (r.outcome == Outcome::Interrupted) {
        journalled.End(r);
        r.warnings += journalled.TakeWarnings();
        return r;
    }
    if (!proof)
        r.fault = channel.LastFault();
    // A stop held through the write ends the program now that the image is
    // whole, before any store is asked: a store that stalls must not hold
    // it. The intent is left open, and the next read of the unit closes it
    // by what the converter holds (and keeps the copy then).
    const bool stopping = StopSignals::StopRequested() && !StopSignals::IsNotifyOnly();
    switch (proof.Value()) {
    case Proof::Proved:
        r.outcome = Outcome::Proved;
        if (request.copies && !stopping)
            if (CResult kept = request.copies->Keep(r.back, IStore::Origin::Written); !kept)
                r.warnings += kept;
        break;
    case Proof::Unchecked:
        r.outcome = Outcome::Unchecked;
        break;
    case Proof::NotWritten:
        // Only a converter that refused a block says why, with its versions.
        r.refusal = proof.Message();
        r.outcome = r.refusal.isEmpty() ? Outcome::LineFailed : Outcome::Rejected;
        break;
    case Proof::ReadBackFailed:
        r.outcome = Outcome::ReadBackFailed;
        break;
    case Proof::Differs:
        r.outcome = Outcome::Differs;
        break;
    }
    if (!stopping)
        journalled.End(r);
    r.warnings += journalled.TakeWarnings();
    return r;
}

} // namespace SafeWrite
