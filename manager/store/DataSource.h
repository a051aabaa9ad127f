// Links a data set to the controls that show it and reports its state changes
// (browse, edit, insert) to the one who listens.
#pragma once

#include <functional>

namespace tessaly::store {

class Query;

class DataSource {
public:
    explicit DataSource(Query* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void SetDataSet(Query* dataSet);
    Query* DataSet() const { return dataSet_; }

    std::function<void(DataSource&)> OnStateChange;

private:
    friend class Query;
    void StateChanged();

    Query* dataSet_ = nullptr;
};

} // namespace tessaly::store
