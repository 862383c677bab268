#pragma once

#include <string>
#include <vector>

// Passed with every change report: 1 for a finished change, 0 for an interim one
// made while a gesture is still going on (observers may refresh more cheaply).
enum DbChangeType : int
{
    dbChangeInterim = 0,
    dbChangeComplete = 1
};

class DbObserver
{
public:
    virtual ~DbObserver() = default;
    virtual void dbChanged(const char* table, int id, DbChangeType type) = 0;
};

// The change channel of the show database. While a hold is up (a transaction or an
// explicit hold) changes are collapsed to one per table: its last row, complete when
// any of them was. When the hold ends each observer hears of every table changed,
// the table changed last coming last.
class DbObservable
{
public:
    DbObservable() = default;
    DbObservable(const DbObservable&) = delete;
    DbObservable& operator=(const DbObservable&) = delete;
    virtual ~DbObservable() = default;

    // No duplicate check: an observer added twice is called twice.
    void addObs(DbObserver* observer);
    // Removes the first entry equal to the observer; safe during a delivery.
    void deleteObs(DbObserver* observer);
    void removeObs(DbObserver* observer) { deleteObs(observer); }

    void notifyObs(const char* table, int id, DbChangeType type);

    int getHoldCount() const { return holdCount; }
    bool isChangePending() const { return !pending.empty(); }
    size_t getNumObservers() const { return observers.size(); }

protected:
    void raiseHold() { ++holdCount; }
    // Lowers the hold (never below 0) and, when it is gone, delivers the pending change.
    void lowerHold();
    void deliverPending();

private:
    void deliver(const char* table, int id, DbChangeType type);

    struct PendingChange
    {
        std::string table;
        int id;
        DbChangeType type;
    };

    std::vector<DbObserver*> observers;
    int holdCount = 0;
    std::vector<PendingChange> pending; // in the order of each table's last change

    // Positions of the deliveries running now (an observer may write, and so
    // deliver, from inside dbChanged): each names the next observer to call.
    std::vector<size_t*> deliveryPositions;
};
