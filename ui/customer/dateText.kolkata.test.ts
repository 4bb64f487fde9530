// Set before any date is made in this file's process; Node reads TZ anew on assignment.
process.env.TZ = "Asia/Kolkata";

import { dateTextCasesIn } from "./dateText.cases";

dateTextCasesIn("Asia/Kolkata");
