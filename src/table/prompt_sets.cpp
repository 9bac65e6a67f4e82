#include "factory.h"

#include <string_view>

namespace meridia {

namespace {

constexpr int record_size = 20;
constexpr int max_text = 18;

// One prompt record as the sets list it: the first byte (attribute in the
// high nibble, indent in the low one), the text, and what follows the text.
// The filler is blanks, except in the few French records that were typed over
// the English ones: there the tail of the English text still shows, and it
// runs exactly to the end of the record.
struct Cell {
    uint8_t first;
    std::string_view text;
    std::string_view filler = {};
};

// A record that does not fit is a typing error in the sets below; throwing
// here stops the build, since the sets are constant-initialised.
constexpr void put_record(PromptSet& set, int box, const Cell& c)
{
    const int n = static_cast<int>(c.text.size());
    if (n < 1 || n > max_text)
        throw "prompt text must be 1 to 18 characters";
    if (!c.filler.empty() && 2 + n + static_cast<int>(c.filler.size()) != record_size)
        throw "a named filler must end where the record ends";

    const int at = record_size * box;
    set[at] = c.first;
    set[at + 1] = static_cast<uint8_t>(n);
    int i = at + 2;
    for (char ch : c.text)
        set[i++] = static_cast<uint8_t>(ch);
    for (char ch : c.filler)
        set[i++] = static_cast<uint8_t>(ch);
    while (i < at + record_size)
        set[i++] = ' ';
}

constexpr PromptSet make_set(const std::array<Cell, 29>& cells)
{
    PromptSet set{};
    for (int box = 0; box < 29; ++box)
        put_record(set, box, cells[box]);
    return set;
}

// clang-format off

constexpr PromptSet english = make_set({{
    {0x05, "KORVEL  "},                //  0 0x100
    {0x06, "NO PAGES"},                //  1 0x114
    {0x45, "UP OR ESCAPE"},            //  2 0x128
    {0x45, "MESSAGE LOCK"},            //  3 0x13C
    {0x44, "MESSAGE UNLOCK"},          //  4 0x150
    {0x44, "MESSAGE DELETE"},          //  5 0x164
    {0x46, "DELETE ALL"},              //  6 0x178
    {0x45, "MOVE TO MEMO"},            //  7 0x18C
    {0x46, "SET SCROLL"},              //  8 0x1A0
    {0x47, "SET TIME"},                //  9 0x1B4
    {0x46, "SET ALARM"},               // 10 0x1C8
    {0x46, "SET ALERT"},               // 11 0x1DC
    {0x46, "PAGER OFF"},               // 12 0x1F0
    {0x00, "TONE ONLY"},               // 13 0x204
    {0x43, "SLEEP"},                   // 14 0x218
    {0x43, "VIBRATE"},                 // 15 0x22C
    {0x45, "PAGER OFF ?"},             // 16 0x240
    {0x44, "MESSAGE DELETE ?"},        // 17 0x254
    {0x46, "DELETE ALL ?"},            // 18 0x268
    {0x22, "TIME SET"},                // 19 0x27C
    {0x22, "ALARM SET"},               // 20 0x290
    {0x22, "SCROLL SET"},              // 21 0x2A4
    {0x44, "AUTO SLEEP SET"},          // 22 0x2B8
    {0x27, "START    END"},            // 23 0x2CC
    {0x46, "MESSAGE AREA"},            // 24 0x2E0
    {0x45, "MAIL DROP AREA"},          // 25 0x2F4
    {0x43, "BEEP THEN VIBRATE"},       // 26 0x308
    {0x48, "ZOOM IN"},                 // 27 0x31C
    {0x47, "ZOOM OUT"},                // 28 0x330
}});

constexpr PromptSet spanish = make_set({{
    {0x05, "KORVEL"},                  //  0
    {0x05, "SIN MESAJES"},             //  1
    {0x42, "ARRIBA PARA SALIR"},       //  2
    {0x43, "BLOQUEAR MENSAJE"},        //  3
    {0x43, "DESBLOQ. MENSAJE"},        //  4
    {0x48, "BORRAR"},                  //  5
    {0x45, "BORRAR TODOS"},            //  6
    {0x42, "AGREGAR A LIBRETA"},       //  7
    {0x43, "ROLLO DE MENSAJE"},        //  8
    {0x45, "AJUSTAR HORA"},            //  9
    {0x44, "AJUSTAR ALARMA"},          // 10
    {0x42, "ALERTA SILENCIOSA"},       // 11
    {0x48, "APAGAR"},                  // 12
    {0x00, "SOLO TONO"},               // 13
    {0x44, "DORMIDA"},                 // 14
    {0x44, "SILENCIOSA"},              // 15
    {0x46, "APAGAR ?"},                // 16
    {0x46, "BORRAR ?"},                // 17
    {0x44, "BORRAR TODOS ?"},          // 18
    {0x22, "AJUSTAR HORA"},            // 19
    {0x22, "AJUSTAR ALARMA"},          // 20
    {0x22, "ROLLO DE MENSAJE"},        // 21
    {0x45, "AUTO DORMIDA"},            // 22
    {0x25, "ON      OFF"},             // 23
    {0x45, "MENSAJE AREA"},            // 24
    {0x44, "MAIL DROP AREA"},          // 25
    {0x43, "BEEP THEN VIBRATE"},       // 26
    {0x48, "ZOOM IN"},                 // 27
    {0x47, "ZOOM OUT"},                // 28
}});

constexpr PromptSet french = make_set({{
    {0x05, "KORVEL  "},                //  0
    {0x04, "PAS DE MESSAGE"},          //  1
    {0x43, "MONTER OU SORTIR"},        //  2
    {0x45, "VERROUILLAGE"},            //  3
    {0x44, "DEVERROUILLAGE"},          //  4
    {0x46, "EFFACEMENT", "LETE    "},  //  5 tail of "MESSAGE DELETE"
    {0x45, "EFFACER TOUT"},            //  6
    {0x44, "DEP > MEMOIRE"},           //  7
    {0x44, "Reg.DEFILEMENT"},          //  8
    {0x46, "Reg.HEURE"},               //  9
    {0x46, "Reg.ALARME"},              // 10
    {0x46, "Reg.ALERTE"},              // 11
    {0x45, "ARRET PAGER"},             // 12
    {0x01, "TON UNIQUEMENT"},          // 13
    {0x43, "MISE EN VEILLE"},          // 14
    {0x43, "SILENCIEUX"},              // 15
    {0x44, "ARRET PAGER ?"},           // 16
    {0x45, "EFFACEMENT ?", "TE ?  "},  // 17 tail of "MESSAGE DELETE ?"
    {0x44, "EFFACER TOUT ?"},          // 18
    {0x22, "Reg.HEURE"},               // 19
    {0x22, "Reg.ALARME"},              // 20
    {0x22, "Reg.DEFILEMENT"},          // 21
    {0x46, "REG.VEILLE", " SET    "},  // 22 tail of "AUTO SLEEP SET"
    {0x26, "DEPART    FIN"},           // 23
    {0x43, "ZONE DE MESSAGES"},        // 24
    {0x42, "ZONE BOITE LETTRES"},      // 25
    {0x43, "BEEP THEN VIBRATE"},       // 26
    {0x47, "ZOOM OUI"},                // 27
    {0x47, "ZOOM NON"},                // 28
}});

constexpr PromptSet portuguese = make_set({{
    {0x05, "KORVEL"},                  //  0
    {0x04, "SEM MENSAGEMS"},           //  1
    {0x42, "PROSSEGUIR OU SAIR"},      //  2
    {0x42, "BLOQUEAR MENSAGEM"},       //  3
    {0x42, "DESBLOQ. MENSAGEM"},       //  4
    {0x48, "APAGAR"},                  //  5
    {0x45, "APAGAR TODAS"},            //  6
    {0x41, "MOVER PARA PESSOAL"},      //  7
    {0x42, "ROLLO DE MENSAGEM"},       //  8
    {0x45, "AJUSTAR HORA"},            //  9
    {0x44, "AJUSTAR ALARME"},          // 10
    {0x42, "ALERTA SILENCIOSO"},       // 11
    {0x43, "DESLIGAR BEEPER"},         // 12
    {0x00, "SO TOM"},                  // 13
    {0x44, "INOPERANTE"},              // 14
    {0x44, "SILENCIOSO"},              // 15
    {0x42, "DESLIGAR BEEPER ?"},       // 16
    {0x45, "APAGAR ?"},                // 17
    {0x44, "APAGAR TODAS ?"},          // 18
    {0x22, "AJUSTAR HORA"},            // 19
    {0x22, "AJUSTAR ALARME"},          // 20
    {0x22, "ROLLO DE MENSAGEM"},       // 21
    {0x45, "AUTO DORMIDA"},            // 22
    {0x25, "ON      OFF"},             // 23
    {0x45, "MENSAJE AREA"},            // 24
    {0x44, "MAIL DROP AREA"},          // 25
    {0x43, "BEEP THEN VIBRATE"},       // 26
    {0x48, "ZOOM IN"},                 // 27
    {0x47, "ZOOM OUT"},                // 28
}});

// clang-format on

} // namespace

const std::array<PromptSet, 4> factory_prompt_sets = {english, spanish, french, portuguese};

} // namespace meridia
