// Test support of the dialog.
#pragma once
