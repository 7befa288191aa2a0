/*
 * Keeps the process-wide root as a plain pointer it does not own, and releases a scope's holders
 * last to first.
 */
#include "AppScope.h"

namespace kelvanto::runtime {

namespace {
AppScope* rootScope = nullptr;
}

AppScope::~AppScope()
{
    if (rootScope == this)
        rootScope = nullptr;
    while (!holders_.empty())
        holders_.pop_back();
}

AppScope* AppScope::root()
{
    return rootScope;
}

void AppScope::setRoot(AppScope* scope)
{
    rootScope = scope;
}

}  // namespace kelvanto::runtime
