#include "database/LookModel.h"

LookModel::LookModel(int lookId) : DbModel(lookId, "Looks", "LookID") {}
