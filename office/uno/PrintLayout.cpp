// Requests that make a sheet print as a table (header, footer, borders,
// repeated title row, centred pages), and read that back for checks. Each
// is a handful of calls, whatever the number of cells: the borders of a
// whole range are set with one property.

#include "office/uno/GiveUp.h"
#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeDocument.h"
#include "office/uno/OfficeRequests.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>

using namespace css;
using rtl::OUString;

namespace {

// A thin black line, as Calc's "细" border.
constexpr sal_Int16 kThinLine = 26; // 1/100 mm

// Left pages print what right pages do (the page style's "same content
// left and right"), so only the right pages' contents are set.
constexpr const char* kHeaderContent = "RightPageHeaderContent";
constexpr const char* kFooterContent = "RightPageFooterContent";

// The page style the sheet prints with, as the interface asked for.
template <typename Interface>
uno::Reference<Interface> pageStyleOf(const DutyOfficeDocument* document, const uno::Reference<sheet::XSpreadsheet>& sheet)
{
    const uno::Reference<beans::XPropertySet> sheetProperties(sheet, uno::UNO_QUERY_THROW);
    OUString name;
    sheetProperties->getPropertyValue("PageStyle") >>= name;
    const uno::Reference<style::XStyleFamiliesSupplier> families(document->document, uno::UNO_QUERY_THROW);
    const auto pageStyles = present(
        present(families->getStyleFamilies())->getByName("PageStyles").get<uno::Reference<container::XNameAccess>>());
    return present(pageStyles->getByName(name).get<uno::Reference<Interface>>());
}

uno::Reference<sheet::XHeaderFooterContent> contentOf(const uno::Reference<beans::XPropertySet>& style,
                                                      const char* property)
{
    return present(style->getPropertyValue(OUString::createFromAscii(property))
        .get<uno::Reference<sheet::XHeaderFooterContent>>());
}

table::BorderLine2 thinLine()
{
    table::BorderLine2 line;
    line.Color = 0;
    line.LineStyle = table::BorderLineStyle::SOLID;
    line.LineWidth = kThinLine;
    line.OuterLineWidth = kThinLine;
    return line;
}

bool isPageNumber(const uno::Any& field)
{
    // Calc names its fields' services in either spelling.
    const uno::Reference<lang::XServiceInfo> info(field, uno::UNO_QUERY);
    return info.is()
        && (info->supportsService("com.sun.star.text.TextField.PageNumber")
            || info->supportsService("com.sun.star.text.textfield.PageNumber"));
}

// Whether the text holds a page-number field: among its paragraphs' text
// portions, one that is such a field.
bool holdsPageNumber(const uno::Reference<text::XText>& text)
{
    const uno::Reference<container::XEnumerationAccess> paragraphs(text, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> eachParagraph = present(paragraphs->createEnumeration());
    while (eachParagraph->hasMoreElements()) {
        const uno::Reference<container::XEnumerationAccess> portions(eachParagraph->nextElement(), uno::UNO_QUERY);
        if (!portions.is())
            continue;
        const uno::Reference<container::XEnumeration> eachPortion = present(portions->createEnumeration());
        while (eachPortion->hasMoreElements()) {
            const uno::Reference<beans::XPropertySet> portion(eachPortion->nextElement(), uno::UNO_QUERY);
            OUString type;
            if (portion.is() && (portion->getPropertyValue("TextPortionType") >>= type) && type == "TextField"
                && isPageNumber(portion->getPropertyValue("TextField")))
                return true;
        }
    }
    return false;
}

void hand(DutyOfficeCellReceiver receiver, void* context, int row, int column, const OUString& text)
{
    receiver(context, row, column, kDutyCellText, 0, reinterpret_cast<const char16_t*>(text.getStr()),
             text.getLength());
}

} // namespace

int makePrintReady(DutyOfficeDocument* document, int sheet, int top, int left, int bottom, int right,
                   const char16_t* header, int headerLength)
{
    if (!document || top < 0 || left < 0 || bottom < top || right < left || !header)
        return 0;
    return guarded(0, [&] {
        // A give-up ends it between its steps: the header and footer, the
        // page style, the borders, the title row.
        stopIfGivenUp();
        const uno::Reference<sheet::XSpreadsheet> target = sheetAt(document, sheet);
        const auto style = pageStyleOf<beans::XMultiPropertySet>(document, target);
        // The header in place of the sheet's name, "第 N 页" in place of the
        // office's "Page N".
        // A new document's page style has only a centre part in each: the
        // left and right parts are empty already, and every request to the
        // office costs a round trip.
        const OUString contentNames[] = {OUString::createFromAscii(kHeaderContent),
                                         OUString::createFromAscii(kFooterContent)};
        const uno::Sequence<uno::Any> contents = style->getPropertyValues(uno::Sequence<OUString>(contentNames, 2));
        if (contents.getLength() < 2)
            return 0;
        const auto headerContent = present(contents[0].get<uno::Reference<sheet::XHeaderFooterContent>>());
        const auto footerContent = present(contents[1].get<uno::Reference<sheet::XHeaderFooterContent>>());
        present(headerContent->getCenterText())->setString(ouStringOf(header, headerLength));
        const uno::Reference<text::XText> middle = present(footerContent->getCenterText());
        middle->setString(OUString::fromUtf8("第 "));
        const uno::Reference<lang::XMultiServiceFactory> factory(document->document, uno::UNO_QUERY_THROW);
        const uno::Reference<text::XTextContent> pageNumber(
            factory->createInstance("com.sun.star.text.TextField.PageNumber"), uno::UNO_QUERY_THROW);
        middle->insertTextContent(middle->getEnd(), pageNumber, false);
        middle->insertString(middle->getEnd(), OUString::fromUtf8(" 页"), false);
        stopIfGivenUp();
        // One change of the page style, not several: the office lays the
        // pages out again at each.
        const OUString nameArray[] = {"CenterHorizontally", "FooterIsOn", "FooterIsShared", "HeaderIsOn",
                                      "HeaderIsShared", OUString::createFromAscii(kFooterContent),
                                      OUString::createFromAscii(kHeaderContent)};
        const uno::Any valueArray[] = {uno::Any(true), uno::Any(true), uno::Any(true), uno::Any(true),
                                       uno::Any(true), uno::Any(footerContent), uno::Any(headerContent)};
        const uno::Sequence<OUString> names(nameArray, 7);
        const uno::Sequence<uno::Any> values(valueArray, 7);
        style->setPropertyValues(names, values);
        stopIfGivenUp();
        // Borders round every cell of the range, inner lines included, with
        // one request.
        const uno::Reference<table::XCellRange> range = target->getCellRangeByPosition(left, top, right, bottom);
        table::TableBorder2 borders;
        borders.TopLine = borders.BottomLine = borders.LeftLine = borders.RightLine = thinLine();
        borders.HorizontalLine = borders.VerticalLine = thinLine();
        borders.IsTopLineValid = borders.IsBottomLineValid = borders.IsLeftLineValid = borders.IsRightLineValid = true;
        borders.IsHorizontalLineValid = borders.IsVerticalLineValid = true;
        uno::Reference<beans::XPropertySet>(range, uno::UNO_QUERY_THROW)->setPropertyValue("TableBorder2", uno::Any(borders));
        stopIfGivenUp();

        // The first row of the range on every printed page.
        const uno::Reference<sheet::XPrintAreas> printAreas(target, uno::UNO_QUERY_THROW);
        // Setting the title rows turns their printing on; each change of
        // the print ranges makes the office lay out the pages again.
        printAreas->setTitleRows(table::CellRangeAddress(sal_Int16(sheet), left, top, right, top));
        return 1;
    });
}

int readPrintLayout(DutyOfficeDocument* document, int sheet, DutyOfficePrintLayout* layout,
                    DutyOfficeCellReceiver receiver, void* context)
{
    if (!document || !layout || !receiver)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<sheet::XSpreadsheet> target = sheetAt(document, sheet);
        const auto style = pageStyleOf<beans::XPropertySet>(document, target);
        bool on = false;
        style->getPropertyValue("HeaderIsOn") >>= on;
        layout->headerShown = on ? 1 : 0;
        style->getPropertyValue("FooterIsOn") >>= on;
        layout->footerShown = on ? 1 : 0;
        style->getPropertyValue("CenterHorizontally") >>= on;
        layout->centredHorizontally = on ? 1 : 0;
        int row = 0;
        for (const char* property : {kHeaderContent, kFooterContent}) {
            const uno::Reference<sheet::XHeaderFooterContent> content = contentOf(style, property);
            const uno::Reference<text::XText> middle = present(content->getCenterText());
            hand(receiver, context, row, 0, present(content->getLeftText())->getString());
            hand(receiver, context, row, 1, middle->getString());
            hand(receiver, context, row, 2, present(content->getRightText())->getString());
            if (row == 1)
                layout->footerHasPageNumber = holdsPageNumber(middle) ? 1 : 0;
            ++row;
        }
        const uno::Reference<sheet::XPrintAreas> printAreas(target, uno::UNO_QUERY_THROW);
        layout->titleRowsRepeated = printAreas->getPrintTitleRows() ? 1 : 0;
        const table::CellRangeAddress titleRows = printAreas->getTitleRows();
        layout->firstTitleRow = titleRows.StartRow;
        layout->lastTitleRow = titleRows.EndRow;
        return 1;
    });
}

int readCellBorders(DutyOfficeDocument* document, int sheet, int row, int column, int* widths)
{
    if (!document || !widths)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<beans::XPropertySet> cell(sheetAt(document, sheet)->getCellByPosition(column, row),
                                                       uno::UNO_QUERY_THROW);
        const char* const sides[] = {"TopBorder2", "BottomBorder2", "LeftBorder2", "RightBorder2"};
        for (int i = 0; i < 4; ++i) {
            table::BorderLine2 line;
            cell->getPropertyValue(OUString::createFromAscii(sides[i])) >>= line;
            widths[i] = line.LineWidth;
        }
        return 1;
    });
}
