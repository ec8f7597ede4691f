#pragma once
// The database object pointed at a fresh catalogue in a temp program folder,
// with the dialogs double installed.
#include <gtest/gtest.h>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

struct ADOclassPeer {
    static QVariant ExpandConnectionTags(ADOclass &a, const QString &text) { return a.ExpandConnectionTags(text); }
    static QVariant FormatParam(const QVariant &v) { return ADOclass::FormatParam(v); }
    static QString GetAppDir(ADOclass &a) { return a.GetAppDir(); }
};

class Catalogue : public testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        SetADOFields(ADO);
    }
    void TearDown() override { ado::closeIdleDatabases(); }

    long long outside(const QString &sql) { return testing_support::valueFromOutside(file, sql); }
    // Rows of `sql` (a plain SELECT) as one text: fields joined by ",", rows by "|".
    QString rowsOf(const QString &sql)
    {
        const ado::RecordsetPtr rows = ADO.ExecuteSQL(sql, SQLSelect).recordset();
        QStringList out;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rows->Fields().Count(); ++i) {
                const QVariant v = rows->Value(i);
                fields.append(ado::IsNull(v) ? QStringLiteral("NULL") : v.toString());
            }
            out.append(fields.join(u','));
        }
        return out.join(u'|');
    }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    QString file;
    ADOclass ADO;
};
