import type { AppProps } from '../boot/router';
import { AppRoot } from '../workspace';

// The main window and every document window run this entry.
export default function App(props: AppProps) {
  return <AppRoot {...props} />;
}
