/*
 * Keeps one entry per added device model and connects it to the emulated HID back-end. Each
 * connection is a back-end interface whose write callback feeds the model (or its receiver),
 * paired with a sink that the model or receiver uses to queue its input reports on that interface
 * id. Unplug records which paths were present so Replug can restore exactly those. A recursive
 * mutex guards the entry list, because each model's unplug handler calls back into Unplug. Memory
 * is saved and loaded as JSON keyed by family.
 */
#include "emulator/Emulator.h"

#include "device/EmulatedHidBackend.h"
#include "emulator/ModelState.h"
#include "emulator/ReportDescriptors.h"
#include "profile/JsonFileUtil.h"

// An id of -1 means that path is not plugged; the two wanted flags are what Replug brings back.
struct CEmulator::Entry
{
    std::shared_ptr<CDeviceModel> model;
    std::shared_ptr<CReceiverModel> receiver; // wireless devices only
    int cableId = -1;
    int receiverId = -1;
    bool cableWanted = false;    // plugged before the last Unplug
    bool receiverWanted = false; // plugged before the last Unplug
};

namespace {

// A keyboard gets the keyboard receiver's product id; every other family gets the mouse
// receiver's. Add calls this only for wireless models.
std::uint16_t ReceiverProductId(const CDeviceModel &model)
{
    return model.Family() == "keyboard" ? CKeyboardModel::kReceiverProductId
                                        : CMouseModel::kReceiverProductId;
}

} // namespace

CEmulator::CEmulator(std::shared_ptr<CEmulatedHidBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_shared<CEmulatedHidBackend>())
{
}

// The models are copied out under the lock so their threads can be stopped without holding it;
// only then are both paths of every entry pulled, which also power-cycles wired models.
CEmulator::~CEmulator()
{
    std::vector<std::shared_ptr<CDeviceModel>> models;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto &entry : m_entries)
            models.push_back(entry->model);
    }
    // A model's own thread may be calling Unplug: end it before locking.
    for (auto &model : models) {
        model->SetUnplugHandler(nullptr);
        model->StopActivity();
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto &entry : m_entries) {
        UnplugCableLocked(*entry);
        UnplugReceiverLocked(*entry);
    }
}

// The unplug handler holds raw pointers to this emulator and the model; the destructor clears it
// before the emulator goes away. A wireless model starts on its receiver alone (no cable), a wired
// one on its cable. The entry is appended only after it has been plugged, all under the lock.
template <typename Model> Model &CEmulator::Add(std::shared_ptr<Model> model)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto entry = std::make_unique<Entry>();
    entry->model = model;
    CDeviceModel *device = model.get();
    model->SetUnplugHandler([this, device] { Unplug(*device); });
    if (model->Identity().wireless) {
        entry->receiver = std::make_shared<CReceiverModel>(ReceiverProductId(*model), *model);
        PlugReceiverLocked(*entry);
    } else {
        PlugCableLocked(*entry);
    }
    m_entries.push_back(std::move(entry));
    return *model;
}

CMouseModel &CEmulator::AddMouse(bool wireless)
{
    return Add(std::make_shared<CMouseModel>(wireless));
}

CKeyboardModel &CEmulator::AddKeyboard(bool wireless)
{
    return Add(std::make_shared<CKeyboardModel>(wireless));
}

CMousePadModel &CEmulator::AddMousePad()
{
    return Add(std::make_shared<CMousePadModel>());
}

CHeadsetModel &CEmulator::AddHeadset()
{
    return Add(std::make_shared<CHeadsetModel>());
}

// Returns at once when already plugged, so a repeated plug adds no second interface. The identity
// must carry a descriptor. The interface is plugged first because the sink captures the id Plug
// returns. Both lambdas hold shared pointers, so the model and back-end stay alive as long as the
// callbacks do.
void CEmulator::PlugCableLocked(Entry &entry)
{
    if (entry.cableId >= 0)
        return;
    const ModelIdentity &id = entry.model->Identity();
    EmulatedInterfaceDesc desc;
    desc.vendorId = id.vendorId;
    desc.productId = id.productId;
    desc.versionNumber = id.version;
    desc.interfaceNumber = id.interfaceNumber;
    desc.reportDescriptor = *id.descriptor;
    std::shared_ptr<CDeviceModel> model = entry.model;
    desc.onWrite = [model](std::span<const std::uint8_t> report) { model->ReceiveReport(report); };
    entry.cableId = m_backend->Plug(std::move(desc));
    entry.cableWanted = true;
    std::shared_ptr<CEmulatedHidBackend> backend = m_backend;
    int interfaceId = entry.cableId;
    entry.model->ConnectCable([backend, interfaceId](std::span<const std::uint8_t> report) {
        backend->QueueInput(interfaceId, report);
    });
}

// Does nothing for a model without a receiver. Host writes go to the receiver, and the receiver's
// answers are queued on the receiver interface.
void CEmulator::PlugReceiverLocked(Entry &entry)
{
    if (!entry.receiver || entry.receiverId >= 0)
        return;
    EmulatedInterfaceDesc desc;
    desc.vendorId = entry.receiver->VendorId();
    desc.productId = entry.receiver->ProductId();
    desc.versionNumber = entry.receiver->Version();
    desc.interfaceNumber = 1;
    desc.reportDescriptor = InterfaceOneDescriptor();
    std::shared_ptr<CReceiverModel> receiver = entry.receiver;
    std::shared_ptr<CDeviceModel> model = entry.model; // the receiver relays to it
    desc.onWrite = [receiver, model](std::span<const std::uint8_t> report) {
        receiver->ReceiveReport(report);
    };
    entry.receiverId = m_backend->Plug(std::move(desc));
    entry.receiverWanted = true;
    std::shared_ptr<CEmulatedHidBackend> backend = m_backend;
    int interfaceId = entry.receiverId;
    entry.receiver->ConnectHost([backend, interfaceId](std::span<const std::uint8_t> report) {
        backend->QueueInput(interfaceId, report);
    });
}

// The model's sink is disconnected before the back-end interface is removed. The wanted flags are
// left for the caller to set.
void CEmulator::UnplugCableLocked(Entry &entry)
{
    if (entry.cableId < 0)
        return;
    entry.model->DisconnectCable();
    m_backend->Unplug(entry.cableId);
    entry.cableId = -1;
    // Without its cable a wired device has no power.
    if (!entry.model->Identity().wireless)
        entry.model->PowerCycle();
}

void CEmulator::UnplugReceiverLocked(Entry &entry)
{
    if (entry.receiverId < 0)
        return;
    entry.receiver->DisconnectHost();
    m_backend->Unplug(entry.receiverId);
    entry.receiverId = -1;
}

CEmulator::Entry *CEmulator::FindEntry(const CDeviceModel &device) const
{
    for (const auto &entry : m_entries) {
        if (entry->model.get() == &device)
            return entry.get();
    }
    return nullptr;
}

// Unplugging something with nothing plugged returns before the flags are touched, so a second
// Unplug cannot clear what the first recorded. For example, a wireless mouse with its charging
// cable in gets both flags true, and Replug restores both paths.
void CEmulator::Unplug(CDeviceModel &device)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    if (entry == nullptr)
        return;
    bool cable = entry->cableId >= 0;
    bool receiver = entry->receiverId >= 0;
    if (!cable && !receiver)
        return;
    UnplugCableLocked(*entry);
    UnplugReceiverLocked(*entry);
    entry->cableWanted = cable;
    entry->receiverWanted = receiver;
}

// The plug helpers skip paths that are already plugged, so Replug on a plugged device changes
// nothing.
void CEmulator::Replug(CDeviceModel &device)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    if (entry == nullptr)
        return;
    if (entry->cableWanted)
        PlugCableLocked(*entry);
    if (entry->receiverWanted)
        PlugReceiverLocked(*entry);
}

bool CEmulator::IsPlugged(const CDeviceModel &device) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    return entry != nullptr && (entry->cableId >= 0 || entry->receiverId >= 0);
}

// Acts only on wireless models. The charge is byte 0 of the status block, or 100 when that block
// is empty. Plugging at 100 reports Full and at 57 reports Charging. Pulling the cable also clears
// cableWanted, so a later Replug does not put the charging cable back.
void CEmulator::PlugCable(CDeviceModel &device, bool plugged)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    if (entry == nullptr || !device.Identity().wireless)
        return;
    std::vector<std::uint8_t> status = device.Memory(MemoryArea::Status);
    int charge = status.empty() ? 100 : status[0];
    if (plugged) {
        PlugCableLocked(*entry);
        device.SetBattery(charge, charge >= 100 ? PowerState::Full : PowerState::Charging);
    } else {
        UnplugCableLocked(*entry);
        entry->cableWanted = false;
        device.SetBattery(charge, PowerState::Battery);
    }
}

CReceiverModel *CEmulator::Receiver(const CDeviceModel &device) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    return entry ? entry->receiver.get() : nullptr;
}

std::vector<CDeviceModel *> CEmulator::Devices() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<CDeviceModel *> devices;
    for (const auto &entry : m_entries)
        devices.push_back(entry->model.get());
    return devices;
}

// Entries are searched in the order they were added.
CDeviceModel *CEmulator::Find(const std::string &family) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto &entry : m_entries) {
        if (entry->model->Family() == family)
            return entry->model.get();
    }
    return nullptr;
}

int CEmulator::CableInterfaceId(const CDeviceModel &device) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    return entry ? entry->cableId : -1;
}

int CEmulator::ReceiverInterfaceId(const CDeviceModel &device) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry *entry = FindEntry(device);
    return entry ? entry->receiverId : -1;
}

// Only the first device of each family is written; later devices of the same family are skipped.
Json::Value CEmulator::SaveState() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Json::Value state(Json::objectValue);
    Json::Value &devices = state["devices"];
    devices = Json::Value(Json::objectValue);
    for (const auto &entry : m_entries) {
        if (!devices.isMember(entry->model->Family()))
            devices[entry->model->Family()] = SaveModelState(*entry->model);
    }
    return state;
}

// Works in two passes: every present entry is checked before any is loaded, so a single malformed
// entry leaves all models unchanged. A family missing from the JSON reads as null and is skipped.
// Every device of a family loads the same entry.
bool CEmulator::LoadState(const Json::Value &state)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!state.isObject() || !state["devices"].isObject())
        return false;
    const Json::Value &devices = state["devices"];
    for (const auto &entry : m_entries) {
        const Json::Value &device = devices[entry->model->Family()];
        if (!device.isNull() && !CheckModelState(*entry->model, device))
            return false;
    }
    for (const auto &entry : m_entries) {
        const Json::Value &device = devices[entry->model->Family()];
        if (!device.isNull())
            LoadModelState(*entry->model, device);
    }
    return true;
}

// Hands the parsed file to LoadState, which returns false unless the value is an object holding a
// "devices" object.
bool CEmulator::LoadStateFile(const std::filesystem::path &path)
{
    return LoadState(CJsonFileUtil().readjsonFile(path));
}

bool CEmulator::SaveStateFile(const std::filesystem::path &path) const
{
    return CJsonFileUtil().writejsonFile(SaveState(), path);
}
