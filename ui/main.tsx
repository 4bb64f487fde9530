import { render } from "preact";
import "./style/app.css";
import { RootView } from "./customer/RootView";

render(<RootView />, document.getElementById("root")!);
