#pragma once

// What a document handle of the module's C table holds, and the helpers
// every request shares.

#include "office/uno/OfficeAbi.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XInterface.hpp>

struct DutyOfficeDocument {
    css::uno::Reference<css::sheet::XSpreadsheetDocument> document;
};

// Runs a request, turning anything it throws into the fallback: nothing
// thrown by UNO may reach the program.
template <typename Result, typename Request>
Result guarded(Result fallback, Request request)
{
    try {
        return request();
    } catch (...) {
        return fallback;
    }
}

// The reference a request goes on with. An empty one (a document closed
// meanwhile, an office going down) ends the request as UNO's own failures
// do, never with a call through nothing.
template <typename Interface>
css::uno::Reference<Interface> present(const css::uno::Reference<Interface>& reference)
{
    if (!reference.is())
        throw css::uno::RuntimeException("the office gave no object");
    return reference;
}

// Closes a document without saving; nothing it throws escapes.
void closeQuietly(const css::uno::Reference<css::uno::XInterface>& document);

// The sheet at index (from 0) of the document; throws when there is none.
css::uno::Reference<css::sheet::XSpreadsheet> sheetAt(const DutyOfficeDocument* document, int index);
