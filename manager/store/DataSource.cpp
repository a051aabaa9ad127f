/*
 * Keeps a source and its data set linked: setting detaches from the old set before attaching to
 * the new one, and destruction detaches.
 */
#include "DataSource.h"

#include "Query.h"

namespace tessaly::store {

DataSource::DataSource(Query* dataSet) {
    SetDataSet(dataSet);
}

DataSource::~DataSource() {
    SetDataSet(nullptr);
}

void DataSource::SetDataSet(Query* dataSet) {
    if (dataSet_) dataSet_->Detach(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->Attach(this);
}

void DataSource::StateChanged() {
    if (OnStateChange) OnStateChange(*this);
}

} // namespace tessaly::store
