#pragma once

// The wizard's flow on converters in memory: the link runs each operation
// at once on memory ports through the real link operations, and the
// window's side is recorded.

#include "app/DravoApp.h"
#include "link/LinkFixtures.h"
#include "link/LinkWorker.h"
#include "sim/SimDevice.h"
#include "support/MemoryPort.h"
#include "support/Recorders.h"
#include "wizard/WizardFlow.h"
#include "wizard/WizardLink.h"
#include "wizard/WizardView.h"

#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPortA = QStringLiteral("/dev/memA");
const QString kPortB = QStringLiteral("/dev/memB");

// Runs each operation at once on the memory port, as the link thread would.
class CMemoryLink final : public IWizardLink
{
public:
    explicit CMemoryLink(CMemoryPort& port) : m_Port(port) {}
    CLinkResult Run(const CLinkRequest& request) override
    {
        CLinkRequest r = request;
        // Only the memory ports are looked at, never the machine's.
        r.portPatterns = ports;
        requests << request.kind;
        return CLinkWorker::Run(m_Port, r, nullptr);
    }
    QStringList ports{kPortA, kPortB};
    QList<CLinkRequest::Kind> requests;

private:
    CMemoryPort& m_Port;
};

// The window's side: what the flow asked it to do.
class CRecordingView final : public IWizardView
{
public:
    std::optional<QString> ChosenPort() override { return port; }
    bool SavePage() override
    {
        ++saves;
        return true;
    }
    bool CheckPage() override
    {
        ++checks;
        return pageChecks;
    }
    void FocusField(ParamRules::ParamField field) override { focus = field; }
    void RefreshPage() override { ++refreshes; }
    void ShowStage(int s) override { stage = s; }
    void ShowLinkState() override { ++linkShown; }

    std::optional<QString> port = kPortA;
    bool pageChecks = true;
    int saves = 0;
    int checks = 0;
    int refreshes = 0;
    int linkShown = 0;
    int stage = -1;
    ParamRules::ParamField focus = ParamRules::ParamField::None;
};

// A unit of sensor 7 (a thermocouple) offering DAC modes 5 and 6, with
// settings its rules pass.
CParamDravo Unit(const SensorCatalog& sensors, quint8 salt)
{
    return CheckedUnit(sensors, salt);
}

// Requests on one converter, counted from 1: Next reads the versions and
// 64 blocks (1..65); Write asks the versions and 12 identity blocks
// (66..78), writes block k at 79 + k (its retry at 80 + k), reads block k
// back at 143 + k.
constexpr qint64 WriteOf(int block)
{
    return 79 + block;
}
constexpr qint64 ReadBackOf(int block)
{
    return 143 + block;
}

struct Fixture
{
    QTemporaryDir dir;
    CDravoApp app{dir.path()};
    CMemoryPort port;
    CMemoryLink link{port};
    CRecordingView view;
    CRecordingReporter reporter;
    CWizardFlow flow{app, reporter, link, view};
    std::unique_ptr<CSimDevice> a;
    std::unique_ptr<CSimDevice> b;
    CParamDravo imageA;
    CParamDravo imageB;

    explicit Fixture(const CSimConfig& config = CSimConfig{})
    {
        // Copies and the journal of its own: a write another case left
        // unfinished in a shared folder would be found by this one's read.
        app.m_BackupDir = dir.filePath(QStringLiteral("backups"));
        imageA = Unit(app.m_Sensors, 1);
        imageB = Unit(app.m_Sensors, 2);
        a = std::make_unique<CSimDevice>(config, imageA);
        port.Plug(kPortA, a.get());
        port.Plug(kPortB, nullptr);
        flow.EnterStage1();
    }
    // Next into stage 2, and the page's edit of the time constant.
    bool ReadAndEdit(float lpf = 7.0f)
    {
        flow.Next();
        if (flow.Stage() != 1)
            return false;
        app.m_ParamWork.SetLpfTimeConst(lpf);
        return true;
    }
};

} // namespace
