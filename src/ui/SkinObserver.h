#pragma once

#include <QString>
#include <map>

// A background change of the main window: a plain colour or a picture (a
// path relative to the skin folder, or absolute).
struct SkinChangedParam
{
    bool bColor = false;
    unsigned int bkcolor = 0; // 0xAARRGGBB
    QString bgimage;
};

template <typename ReturnT, typename ParamT> class ReceiverImplBase;

template <typename ReturnT, typename ParamT> class ObserverImplBase
{
public:
    virtual ~ObserverImplBase() = default;
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT> *receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT> *receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
};

template <typename ReturnT, typename ParamT> class ReceiverImplBase
{
public:
    virtual ~ReceiverImplBase() = default;
    virtual void AddObserver(ObserverImplBase<ReturnT, ParamT> *observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT> *observer) = 0;
};

// Keeps its receivers in the order they were added and calls them in that
// order.
template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT>
{
public:
    void AddReceiver(ReceiverImplBase<ReturnT, ParamT> *receiver) override
    {
        if (receiver == nullptr)
            return;
        m_receivers[m_count++] = receiver;
        receiver->AddObserver(this);
    }

    void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT> *receiver) override
    {
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }

    ReturnT Broadcast(ParamT param) override
    {
        for (auto &[number, receiver] : m_receivers)
            receiver->Receive(param);
        return ReturnT();
    }

    ReturnT Notify(ParamT param) override
    {
        for (auto &[number, receiver] : m_receivers)
            receiver->Respond(param, this);
        return ReturnT();
    }

private:
    int m_count = 0;
    std::map<int, ReceiverImplBase<ReturnT, ParamT> *> m_receivers;
};

// Remembers its observers; RemoveObserver takes it out of all of them (a
// receiver does so before it goes away).
template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT>
{
public:
    void AddObserver(ObserverImplBase<ReturnT, ParamT> *observer) override
    {
        m_observers[m_count++] = observer;
    }

    void RemoveObserver() override
    {
        for (auto &[number, observer] : m_observers)
            observer->RemoveReceiver(this);
        m_observers.clear();
    }

    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, ObserverImplBase<ReturnT, ParamT> *) override { return ReturnT(); }

private:
    int m_count = 0;
    std::map<int, ObserverImplBase<ReturnT, ParamT> *> m_observers;
};

using SkinChangedObserver = ObserverImpl<int, SkinChangedParam>;
using SkinChangedReceiver = ReceiverImpl<int, SkinChangedParam>;

// The one observer of background changes in the process.
SkinChangedObserver &SkinObserver();
