/*
 * Writes the yard's scene as JSON text and hands it to Build, then gives tests direct access to
 * the machines standing in it. Instance renders one object, and BuildConversion joins the pool,
 * the two machines, the stall and the test's own additions into one list. BuildConversion has to
 * run before the accessors, because they look objects up by the names it writes.
 */
#include "tests/game/conversion/ConversionYard.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tg::test
{

namespace
{
// The pieces are pasted in as they are, without escaping: `position` must be a JSON array and
// `fields` a comma-separated run of "name": value pairs. With empty `fields` the component list is
// left out and `component` goes unused.
std::string Instance(std::string_view id, std::string_view templateName, std::string_view name,
                     std::string_view position, std::string_view component, std::string_view fields)
{
    std::string text = std::string(R"({"id": ")") + std::string(id) + R"(", "template": ")" +
                       std::string(templateName) + R"(", "name": ")" + std::string(name) +
                       R"(", "transform": {"position": )" + std::string(position) + "}";
    if (!fields.empty())
        text += std::string(R"(, "components": [{"type": ")") + std::string(component) + R"(", "fields": {)" +
                std::string(fields) + "}}]";
    return text + "}";
}
} // namespace

void ConversionYard::BuildConversion(const Setup& setup)
{
    // The counter reference comes first, so a test's own pairs only need a comma in front and must
    // not bring one themselves.
    std::string workshop = std::string(R"("m_CashCounter": "@counter")");
    if (!setup.workshop.empty())
        workshop += std::string(", ") + std::string(setup.workshop);
    std::string extra = R"({"id": "shapes", "template": "ShapesPool", "transform": {"position": [0, -20, 0]}}, )" +
                        Instance("convertor", "ConvertorMachine", "Convertor", "[-9, 0, -9]", "ConvertorMachine",
                                 setup.convertor) +
                        ", " +
                        Instance("paint", "PaintPoolMachine", "Paint Pool", "[9, 0, -9]", "PaintPoolMachine",
                                 setup.paint) +
                        ", " +
                        Instance("workshop", "WorkshopStall", "Workshop", "[-8, 0, 10]", "ConvertorCustomerStall",
                                 workshop);
    if (!setup.extra.empty())
        extra += std::string(", ") + std::string(setup.extra);
    Build({}, extra);
}

void ConversionYard::BuildConversion()
{
    BuildConversion(Setup{});
}

ConvertorMachine& ConversionYard::Convertor()
{
    return *World()->Find("Convertor")->GetComponent<ConvertorMachine>();
}

PaintPoolMachine& ConversionYard::Paint()
{
    return *World()->Find("Paint Pool")->GetComponent<PaintPoolMachine>();
}

ConvertorCustomerStall& ConversionYard::Workshop()
{
    return *World()->Find("Workshop")->GetComponent<ConvertorCustomerStall>();
}

ShapesPool& ConversionYard::Pool()
{
    return *World()->FindObjectOfType<ShapesPool>();
}

void ConversionYard::CarryLogs(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Wood& log = NewLog();
        log.CanBePicked = false;
        Stack().AddItemInStack(log);
    }
}

ShapesWood& ConversionYard::GiveShape(IStackableItemType type)
{
    auto* shape = dynamic_cast<ShapesWood*>(Pool().GetItemFromPool(type));
    EXPECT_NE(shape, nullptr) << "the pool has no shape of that type";
    // The pool treats an inactive item as free, so without this a second request for the same type
    // could return this very shape.
    shape->GetGameObject().SetActive(true);
    Stack().AddItemInStack(*shape);
    return *shape;
}

int ConversionYard::Carried(IStackableItemType type)
{
    // Empty references are skipped, so only items really present are counted.
    return static_cast<int>(std::count_if(Stack().m_ActiveStackList.begin(), Stack().m_ActiveStackList.end(),
                                          [type](const tl::Ref<IStackableItem>& item)
                                          { return item && item->ItemType() == type; }));
}

} // namespace tg::test
