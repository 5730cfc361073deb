#pragma once

#include <string>
#include <vector>

// One row of the update product table, and, as an update item, that row with
// the installed version filled in.
struct UpdateItem
{
    int kind = 0;      // 1 or 2: device firmware (hexadecimal versions); 0: the application
    int keyNumber = 1; // second number of the product key
    int version = 0;   // installed version; 0: not connected / unknown
    std::string brand;
    std::string modelCode;
    std::string productCode;
    std::string classCode;
    std::string release; // the application's release text; empty for devices
    // The application's dotted version ("1.2.0"), compared part by part.
    std::string versionText;

    bool IsApplication() const { return kind == 0; }
};

// The four rows in order: mouse, keyboard, mousepad, application.
const std::vector<UpdateItem> &UpdateProductTable();

// Which table row a device family's type code fills (-1: none).
int UpdateRowOfType(int typeCode);

// The application row with this program's version filled in.
UpdateItem ApplicationUpdateItem();
// This program's version ("0.1.0").
std::string ApplicationVersionText();

// "NULL" when the item's version is 0, else brand_kind_model_product_key.
std::string ProductKey(const UpdateItem &item);

// The name shown for the item: its class code, "AP" for the application.
std::string UpdateItemName(const UpdateItem &item);

// The installed version as shown: "V%04x" for firmware; for the
// application its release text.
std::string InstalledVersionText(const UpdateItem &item);
